#pragma once

#include "common/Records.h"
#include "frame/ScreenRouter.h"
#include "documents/DocumentRibbon.h"

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QKeyEvent;
class QTableView;
class QToolButton;
class NewDocumentLines;
class NewDocumentCollector;
class NewDocumentLineEditor;
class ListQuery;
struct NewDocumentData;

// The new-document sheet TabSheet14 (mode 101), which picks its employee (mode 103) and its
// goods (mode 102) from the lists.
class NewDocumentSheet : public Screen, public DocumentSheet {
    Q_OBJECT
public:
    NewDocumentSheet(Frame &window, DocumentRibbon &ribbon);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    bool back(int mode) override;

    // The edit bar's commands on this sheet.
    // While the collector panel is open they wait.
    void addGoods() override;
    void removeLine() override;
    void addEmployee() override;
    void cancelEdit() override;
    std::optional<DocumentKey> save(QObject *) override;
    // Printed after its save, as it is then stored.
    std::optional<DocumentKey> documentToPrint(QObject *sender) override;

    // Opening a new document of a type (the four list buttons).
    void DocNowyClick(int type);
    // Empties the sheet for a new document and lays out the page for it.
    void PrepareNewDocument();
    // "Dodaj towar z kolektora": the collector's readings in a panel over the lines.
    void sBitBtn14Click();
    NewDocumentCollector *collector() const { return m_collector; }
    // While the collector panel is shown the sheet's controls and the ribbon's commands for it wait.
    void collectorPanelShown(bool shown);
    void AppendNewDocLine(const QString &goodsId, const QString &code, const QString &name, const QString &quantity);

    void DocPracDodajClick();
    // The employee chosen on the employee list.
    void PracownikWybierzClick(const PickedEmployee &employee);
    void DocTwrDodajClick();
    // The goods item chosen on the goods list.
    void GoodsPicked(const PickedGoods &goods);
    void sEdit14Enter();
    void DocTwrDeleteClick();
    void DocTwrAnulujClick();
    // The key of the saved document; none when a check refused it.
    std::optional<DocumentKey> SaveNewDocument();

    int checkedType() const;
    // Marks the type's button (1 DPT ... 5 DRM) as the opened document's type.
    void setCheckedType(int type);
    NewDocumentLines *lines() const { return m_lines; }

    // Lines of the sheet, and the id of its employee ("0" for none chosen).
    int NewDocLineCount = 0;
    QString NewDocEmployeeId;

signals:
    // A new document was written (its type and number).
    void documentWritten(int type, int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The collector panel opens over the sheet's lines.
    friend class NewDocumentCollector;

    // Controls of the sheet.
    QFrame *sPanel16, *sPanel15, *sPanel10;
    QLabel *sLabel47, *sLabel37, *sLabel36;
    QRadioButton *rbtDPT, *rbtDWT, *rbtDPZ, *rbtDRT, *rbtDRM;
    QCheckBox *chbDokDodajBufor;
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit1, *Edit2, *Edit3, *sEdit14;
    QTableView *AdvStringGrid1;
    QPushButton *sBitBtn14;
    QToolButton *AdvGlowButton14, *AdvGlowButton15, *AdvGlowButton16, *AdvGlowButton17, *AdvGlowButton18;
    QWidget *TabSheet14 = nullptr;
    void buildSheet();
    void connectCommands();
    PickContext pickContext() const;
    void backToSheet();
    void refuseDuplicate(int row);
    void returnToList(bool afterSave);
    void gridKeyReleased(int key, Qt::KeyboardModifiers modifiers);
    bool keyReleased(QObject *control, QKeyEvent *event);

    DocumentRibbon &m_ribbon;
    NewDocumentLines *m_lines;
    NewDocumentLineEditor *m_editor;
    NewDocumentCollector *m_collector;
};
