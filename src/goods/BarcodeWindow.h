#pragma once

#include <QImage>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The bar-code window: the picture of the last drawn bar code. Not modal; closing only hides
// it and brings the main window to the front.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int PictureWidth = 320;
    static constexpr int PictureHeight = 246;

    explicit TForm2(QWidget *mainWindow);

    // The picture; null until the first drawing.
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void sBitBtn1Click();

    QFrame *sPanel1;
    QLabel *Grafico;
    QPushButton *sBitBtn1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void backToMainWindow();

    QWidget *m_main;
    QImage m_picture;
};

// The bar-code window, created hidden after the main window and alive as long as it is.
extern TForm2 *Form2;
void createBarcodeWindow(QWidget *mainWindow);

class QPainter;
class QPointF;

// Draws a module pattern as the picture has it, one picture pixel being pixel device units, the
// picture's top left corner at origin: exact rectangles without antialiasing, so that scanners read them.
void drawEanBars(QPainter &painter, const QPointF &origin, qreal pixel, const QString &pattern, const QString &code);

// Draws a module pattern on a white picture: one module one pixel from x = 21, digit bars over
// rows 15-59, guard bars over 15-65, and the digits of the code underneath.
QImage PaintEanBars(const QString &pattern, const QString &code);
