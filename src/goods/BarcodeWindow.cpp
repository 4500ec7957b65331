/*
 * Builds one hidden, fixed-size bar-code window under the main window and paints EAN module
 * patterns into images for it. PaintEanBars draws a pattern on a white picture through
 * drawEanBars, which takes any painter, origin and scale. setPicture shows the result in the
 * window. The close button and the title-bar close both hide the window and bring the main window
 * forward.
 */
#include "goods/BarcodeWindow.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

TForm2 *Form2 = nullptr;

void createBarcodeWindow(QWidget *mainWindow)
{
    // A second call while the window exists does nothing; after the main window destroys it, the
    // next call makes a new one.
    if (Form2)
        return;
    Form2 = new TForm2(mainWindow);
    // Owned by the main window: a window made later (tests make several) makes its own.
    QObject::connect(Form2, &QObject::destroyed, [] { Form2 = nullptr; });
}

TForm2::TForm2(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Kod kreskowy"));
    setFixedSize(378, 309);
    sPanel1 = new QFrame(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setGeometry(0, 0, 378, 309);
    Grafico = new QLabel(sPanel1);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->setGeometry(30, 16, PictureWidth, PictureHeight);
    sBitBtn1 = new QPushButton(QStringLiteral("Zamknij"), sPanel1);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setGeometry(272, 272, 75, 25);
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { sBitBtn1Click(); });
    // Centred on its screen's free area before it is ever shown.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    hide();
}

void TForm2::setPicture(const QImage &picture)
{
    m_picture = picture;
    Grafico->setPixmap(QPixmap::fromImage(picture));
}

void TForm2::sBitBtn1Click() { backToMainWindow(); }

void TForm2::closeEvent(QCloseEvent *event)
{
    // The window lives until the program ends: closing only hides it.
    event->ignore();
    backToMainWindow();
}

void TForm2::backToMainWindow()
{
    hide();
    if (m_main) {
        m_main->raise();
        m_main->activateWindow();
    }
}

void drawEanBars(QPainter &p, const QPointF &origin, qreal pixel, const QString &pattern, const QString &code)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // x counts modules, and top and bottom count picture rows, each scaled by pixel: at pixel 2
    // the module at pattern index 0 fills x 42 to 44.
    auto bar = [&](int x, int top, int bottom) {
        p.fillRect(QRectF(origin.x() + x * pixel, origin.y() + top * pixel, pixel, (bottom - top) * pixel), Qt::black);
    };
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Guard modules reach row 66, six rows below digit modules, into the band where the digits
        // stand; light modules draw nothing.
        if (c == QLatin1Char('1'))
            bar(i + 21, 15, 60);
        else if (c == QLatin1Char('x'))
            bar(i + 21, 15, 66);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(qMax(1, qRound(11 * pixel))); // 8 pt on a 96 dpi picture
    p.setFont(font);
    p.setPen(Qt::black);
    // Drawn without background, so that the digits never cover the guard bars.
    auto text = [&](int x, const QString &digits) {
        p.drawText(QRectF(origin.x() + x * pixel, origin.y() + 60 * pixel, 200 * pixel, 20 * pixel),
                   Qt::AlignLeft | Qt::AlignTop, digits);
    };
    // For 13 digits the leading one stands left of the bars at x 11 and the other twelve form two
    // groups of six; other lengths get no digits.
    if (code.size() == 13) {
        text(11, code.left(1));
        text(28, code.mid(1, 6));
        text(74, code.mid(7, 6));
    } else if (code.size() == 8) {
        // Four digits under each half, between the guard bars.
        text(25, code.left(4));
        text(58, code.mid(4, 4));
    }
    p.restore();
}

QImage PaintEanBars(const QString &pattern, const QString &code)
{
    QImage picture(TForm2::PictureWidth, TForm2::PictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Origin 0 and pixel 1.0 make one module one picture pixel.
    drawEanBars(p, QPointF(0, 0), 1.0, pattern, code);
    return picture;
}
