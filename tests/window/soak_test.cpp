// Thousands of presses of Calcola with seeded random texts of the kinds users type and paste:
// the window answers with one message or one design, shows only the result notation, and never
// changes what the user typed.

#include "report/evaluation.h"
#include "tests/support/notation_check.h"
#include "window_driver.h"

#include <QTest>

#include <array>
#include <random>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// The order matters: texts[i] belongs to fieldNames[i], and expectedRefusal reports the first
// field at fault in this order.
constexpr std::array fieldNames {"Text1", "Text2", "Text3", "Text4", "Text5"};
constexpr std::array boxNames {"Label8", "Label10", "Label6", "Label7", "Label13", "Label15",
    "Label24", "Label25", "Label36", "Label37"};

// Mixes the characters permitted in a number with ones expectedRefusal refuses, such as space,
// comma and a non-ASCII digit. Each is one UTF-16 unit, so picking by index gives whole
// characters.
const QString typedCharacters = QString::fromUtf8("0123456789+-.eE ,abkdxzàèé€Жд٥");
// The emoji takes two UTF-16 units, so picking by index can put half of it, a lone surrogate, into
// a pasted text.
const QString pastedOnly = QString::fromUtf8("😀\u00a0\u2212");

// One generator feeds the whole run, so the order of calls decides the texts: an added or removed
// draw changes the ones that follow.
class TextSource
{
public:
    explicit TextSource(std::uint32_t seed)
        : m_random(seed)
    { }

    // n must be at least 1, as the bounds 0 and n - 1 are both included. The standard leaves the
    // distribution's algorithm to the library, so the same seed can give other texts on another
    // platform.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Something that looks like a number most of the time, so that the press gets past the
    // field checks and reaches the design and the notation.
    QString numberLike()
    {
        QString text;
        if (below(3) == 0)
            text += below(2) ? '-' : '+';
        text += QString::number(below(100000));
        if (below(2))
            text += '.' + QString::number(below(1000));
        // Exponents run from -399 to 399, beyond the range of a double (about 1E308), so values
        // that overflow or underflow are pressed too.
        if (below(3) == 0)
            text += QStringLiteral("e%1%2").arg(below(2) ? "-" : "").arg(below(400));
        return text;
    }

    QString anyCharacters(int maxLength, const QString &alphabet)
    {
        QString text;
        // Both 0 and maxLength can come out: with maxLength 8, about one text in nine is empty and
        // tests the forgotten field.
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(below(static_cast<int>(alphabet.size())));
        return text;
    }

private:
    std::mt19937 m_random;
};

// Gives the start of the message for the first field at fault, or an empty string if there is
// none: "12a" before an empty field gives the insertion error, the reverse order the forgotten
// field. It looks at characters alone, so "+-" passes although it is no number.
QString expectedRefusal(const QStringList &texts)
{
    const QString permitted = QStringLiteral("0123456789.eE-+");
    for (const QString &text : texts) {
        if (text.isEmpty())
            return QStringLiteral("Hai dimenticato");
        for (QChar c : text) {
            if (!permitted.contains(c))
                return QStringLiteral("Errore di inserimento");
        }
    }
    return {};
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void randomPressesKeepEveryInvariant();
};

void SoakTest::randomPressesKeepEveryInvariant()
{
    // One window serves the whole run, so a refused press may find the results of an earlier
    // design on show and must leave them there.
    auto window = openWindow();
    QWidget &w = *window;
    TextSource source(20261222);
    int designs = 0;
    int refusals = 0;
    int others = 0;

    for (int press = 0; press < 3000; ++press) {
        QStringList texts;
        const bool numbers = source.below(10) < 7;
        for (const char *name : fieldNames) {
            QString text;
            const bool pasteIt = source.below(40) == 0;
            if (pasteIt) {
                // As a number, 300 nines still fit a double, while 5000 nines do not.
                const int length = source.below(2) == 0 ? 5000 : 300;
                text = numbers ? QString(length, '9')
                               : source.anyCharacters(length, typedCharacters + pastedOnly);
                paste(w, name, text);
            } else {
                text = numbers && source.below(20) ? source.numberLike()
                                                   : source.anyCharacters(8, typedCharacters);
                type(w, name, text);
            }
            QCOMPARE(field(w, name)->text(), text);
            texts << text;
        }

        const auto before = snapshot(w);
        const auto messages = pressCalcola(w);
        for (std::size_t i = 0; i < fieldNames.size(); ++i)
            QCOMPARE(field(w, fieldNames[i])->text(), texts[static_cast<qsizetype>(i)]);
        QVERIFY(messages.size() <= 1);

        const QString refusal = expectedRefusal(texts);
        if (!refusal.isEmpty()) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].text.startsWith(refusal), qPrintable(messages[0].text));
            QCOMPARE(snapshot(w), before);
            ++refusals;
            continue;
        }
        for (const char *name : boxNames) {
            const QString text = shown(w, name);
            const bool plainZero = text == "0"
                && (QLatin1String(name) == "Label8" || QLatin1String(name) == "Label10");
            QVERIFY2(text.isEmpty() || plainZero
                    || velunor::testing::isResultNotation(text.toStdString()),
                qPrintable(QStringLiteral("%1 shows \"%2\"").arg(name, text)));
        }
        // A design whose Zi and Zo cannot be shown to five digits is still a design: every
        // element is shown, Zi and Zo are empty, and the message says why.
        const bool unverified = messages.size() == 1
            && messages[0].text
                == QString::fromUtf8(velunor::report::unreliableCheckMessage.data(),
                    static_cast<qsizetype>(velunor::report::unreliableCheckMessage.size()));
        if (unverified) {
            for (const char *name : {"Label24", "Label25", "Label36", "Label37"})
                QVERIFY2(shown(w, name).isEmpty(), name);
        }
        if (messages.isEmpty() || unverified)
            ++designs;
        else
            ++others;
    }
    qInfo("%d designs, %d refusals, %d other messages", designs, refusals, others);
    // Without this bound the loop could pass on refusals alone, with the designs and their
    // notation hardly tested.
    QVERIFY(designs > 500);
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
