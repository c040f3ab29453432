#include "window/result_display.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace velunor::window {

void ShowResult(QLabel *box, const std::string &shown)
{
    box->setText(QString::fromStdString(shown));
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
