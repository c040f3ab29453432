#include "window/result_display.h"

#include "window/accessible.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

namespace velunor::window {

void ShowResult(QLabel *box, const std::string &shown)
{
    box->setText(QString::fromStdString(shown));
    box->setAccessibleName(spoken(box->text()));
}

void ClearResult(QLabel *box)
{
    box->clear();
    box->setAccessibleName({});
}

namespace {

// Takes a left double click on a result box for a selection of the whole value; the box's own
// handling would select one "word" of the notation.
class WholeValueOnDoubleClick : public QObject
{
public:
    explicit WholeValueOnDoubleClick(QLabel &box)
        : QObject(&box)
        , m_box(box)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_box && event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            selectWholeValue(m_box);
            return true;
        }
        // Ctrl+C copies the selection as the box does by itself, and says so.
        if (watched == &m_box && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)
            && m_box.hasSelectedText())
            announce(m_box, QStringLiteral("Valore copiato negli appunti."));
        return false;
    }

private:
    QLabel &m_box;
};

} // namespace

void selectWholeValue(QLabel &box)
{
    box.setSelection(0, static_cast<int>(box.text().size()));
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && !box.text().isEmpty())
        clipboard->setText(box.text(), QClipboard::Selection);
}

void selectWholeValueOnDoubleClick(QLabel &box)
{
    box.installEventFilter(new WholeValueOnDoubleClick(box));
}

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromLatin1(applicationTitle), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a message is never markup
    // "OK" whatever the platform theme or Qt's translation would call the button.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

} // namespace velunor::window
