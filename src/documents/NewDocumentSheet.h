#pragma once

#include <QObject>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class TTMSForm3;
class NewDocumentLines;
class NewDocumentLineEditor;
class ListQuery;
struct NewDocumentData;

// The new-document sheet TabSheet14 (modes 101, 102, 103) and the document edit bar tbDokEdycja,
// whose commands it also dispatches to the stored-document sheet in mode 105.
class NewDocumentSheet : public QObject {
    Q_OBJECT
public:
    explicit NewDocumentSheet(TTMSForm3 &window);

    // Opening a new document of a type (the four list buttons).
    void DocNowyClick(int type);
    void PrepareNewDocument();
    void AppendNewDocLine(const QString &goodsId, const QString &code, const QString &name, const QString &quantity);

    void DocPracDodajClick();
    void PracownikWybierzClick();
    void DocTwrDodajClick();
    void GoodsPicked();
    void sEdit14Enter();
    void DocTwrDeleteClick();
    void DocTwrAnulujClick();
    bool DocTwrZapiszClick(QObject *sender);
    bool SaveNewDocument();

    int checkedType() const;
    NewDocumentLines *lines() const { return m_lines; }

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
    // The document edit bar of the ribbon page "Dokumenty".
    QFrame *tbDokEdycja;
    QToolButton *DocTwrDodaj, *DocTwrDelete, *DocPracDodaj, *DocTwrAnuluj, *DocTwrZapisz;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSheet();
    void buildEditBar();
    void connectOpeners();
    // The line set of a stored document in edit: the bar's commands do nothing then.
    bool storedLinesInEdit() const;
    void fillPickContext();
    void backToSheet();
    void refuseDuplicate(int row);
    void returnToList(bool afterSave);
    void showSavedDocument(int type, int number);
    int currentListRow(const QString &gridName, ListQuery *model) const;
    void gridKeyReleased(int key, Qt::KeyboardModifiers modifiers);

    TTMSForm3 &w;
    NewDocumentLines *m_lines;
    NewDocumentLineEditor *m_editor;
    // The key last pressed in the line grid (or its cell editor), Edit1 or sEdit14: a release acts only
    // after its own press there.
    QObject *m_pressedIn = nullptr;
    int m_pressedKey = 0;
};

void installNewDocumentSheet(TTMSForm3 &window);
