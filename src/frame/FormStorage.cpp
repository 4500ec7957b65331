/*
 * Keeps the main window's control values and normal placement in one settings section. Each add
 * method pushes an entry that holds a key and two closures over the control. restore and save walk
 * the entries in the order they were added, then handle the placement keys. The closures hold raw
 * pointers, so the controls must outlive the storage.
 */
#include "frame/FormStorage.h"

#include "database/IniFile.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>

void FormStorage::addText(QLineEdit *edit, Conversion toFile, Conversion fromFile)
{
    // The key joins the objectName with _Text, so two controls with one objectName would share a
    // key.
    m_entries.push_back({edit->objectName() + QStringLiteral("_Text"),
                         [edit, fromFile](const IniFile &ini, const QString &path) {
                             // An absent key leaves the text as it is, while a present but empty
                             // value clears it.
                             if (!ini.hasValue(path))
                                 return;
                             const QString stored = ini.readString(path);
                             edit->setText(fromFile ? fromFile(stored) : stored);
                         },
                         [edit, toFile](IniFile &ini, const QString &path) {
                             ini.writeString(path, toFile ? toFile(edit->text()) : edit->text());
                         }});
}

void FormStorage::addChecked(QAbstractButton *box)
{
    m_entries.push_back({box->objectName() + QStringLiteral("_Checked"),
                         [box](const IniFile &ini, const QString &path) {
                             // The current check state is the fallback, so an absent key keeps it.
                             box->setChecked(ini.readBool(path, box->isChecked()));
                         },
                         [box](IniFile &ini, const QString &path) { ini.writeBool(path, box->isChecked()); }});
}

void FormStorage::addValue(QSpinBox *spin)
{
    m_entries.push_back({spin->objectName() + QStringLiteral("_Value"),
                         [spin](const IniFile &ini, const QString &path) {
                             bool ok = false;
                             // Text that is not a whole number, an empty value included, leaves
                             // the box unchanged; a number outside the box's range is clamped by
                             // setValue.
                             const int value = ini.readString(path).trimmed().toInt(&ok);
                             if (ok)
                                 spin->setValue(value);
                         },
                         [spin](IniFile &ini, const QString &path) {
                             // A number still being typed counts as once the box is left.
                             spin->interpretText();
                             ini.writeString(path, QString::number(spin->value()));
                         }});
}

void FormStorage::restore(const IniFile &ini, QWidget &window) const
{
    for (const Entry &e : m_entries)
        e.restore(ini, path(e.key));

    const QStringList corners = ini.readString(path(NormPosKey)).split(QLatin1Char(','));
    if (corners.size() == 4) {
        int v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            v[i] = corners.at(i).trimmed().toInt(&ok);
        // The stored right and bottom are one past the edge, so "100,50,900,650" gives a rectangle
        // from (100,50) to (899,649), 800 by 600.
        const QRect normal(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
        // A place off every screen (a screen since removed) is not taken.
        bool onScreen = false;
        // An overlap with the available area of any one screen is enough.
        for (const QScreen *screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(normal);
        if (ok && normal.isValid() && onScreen)
            window.setGeometry(normal);
    }
    // Only the value 2 maximizes; any other value leaves the window state as it is.
    if (ini.readString(path(WindowStateKey)).trimmed() == QLatin1String("2"))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void FormStorage::save(IniFile &ini, const QWidget &window) const
{
    for (const Entry &e : m_entries)
        e.save(ini, path(e.key));
    // A maximized window reports its normal rectangle, so the stored place is the one it returns
    // to.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    ini.writeString(path(NormPosKey), QStringLiteral("%1,%2,%3,%4")
                                          .arg(normal.left())
                                          .arg(normal.top())
                                          .arg(normal.left() + normal.width())
                                          .arg(normal.top() + normal.height()));
    // A minimized window opens again in its normal state.
    ini.writeString(path(WindowStateKey), window.isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
}
