#include "window/result_display.h"

#include "calc/result_format.h"

#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace velunor::window {

namespace {

// The user's decimal separator; one character is all the notation has room for.
std::string regionalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.toUcs4().size() != 1)
        return ".";
    return separator.toStdString();
}

} // namespace

void ShowResult(QLabel *box, double value)
{
    box->setText(QString::fromStdString(calc::FormatResult(value, regionalSeparator())));
    const std::string shown = box->text().toStdString();
    box->setText(QString::fromStdString(calc::withDecimalPoint(shown, value)));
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
