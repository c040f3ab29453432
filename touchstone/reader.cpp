/*
 * Turns the bytes of a Touchstone 1.x or 2.0 file into a OnePort, or into one Italian message with
 * the line at fault. Bytes arrive through feed in blocks cut anywhere; take splits them into
 * words, bracketed keywords, comments and line ends, and word and keyword pass these on by the
 * kind of line and the section they stand in. Numbers gather in threes in pointNumber, which
 * converts each point to S as soon as it is complete, so the options and the reference must come
 * before the data. The first failure is kept and stops the reading. finish is called once, after
 * the last block: it closes an unended line and makes the checks that need the whole file.
 */
#include "touchstone/reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <numbers>
#include <utility>

namespace velunor::touchstone {

namespace {

using Z = std::complex<double>;

// '\r' counts as blank, so lines ending in "\r\n" need no case of their own. '\n' is left out
// because a line's end has work to do in endLine.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Must agree with the test in take() that ends a word: feed() copies bytes in bulk up to one of
// these and leaves that byte to take().
bool endsWord(char c)
{
    return isBlank(c) || c == '\n' || c == '!';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), lower);
    return out;
}

// A word of the file as a message quotes it: printable ASCII kept, any other byte as "?", cut
// short past 32 characters.
std::string quote(std::string_view text)
{
    constexpr std::size_t shown = 32;
    std::string out = "«";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text.size() > shown)
        out += "…";
    return out + "»";
}

std::string count(std::size_t n)
{
    return std::to_string(n);
}

std::string portsMessage(std::size_t ports)
{
    return "il file ha " + count(ports)
        + " porte: si leggono soltanto file a una porta, come i .s1p";
}

// The ports a Touchstone 1.x file name gives: "x.s2p" has 2; 1 when the name does not say.
std::size_t portsOfName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return 1;
    const std::string extension = lowerCase(name.substr(dot + 1));
    // At least three characters leave at least one between the first letter and the 'p' for
    // from_chars to read. "s2p" reads "2"; "snp" has no digits and falls back to 1.
    if (extension.size() < 3 || extension.back() != 'p'
        || (extension[0] != 's' && extension[0] != 'y' && extension[0] != 'z'))
        return 1;
    std::size_t ports = 0;
    const char *begin = extension.data() + 1;
    const char *end = extension.data() + extension.size() - 1;
    const auto [ptr, error] = std::from_chars(begin, end, ports);
    if (error != std::errc() || ptr != end || ports == 0)
        return 1;
    return ports;
}

// A positive whole number such as [Number of Ports] takes.
std::optional<std::size_t> wholeNumber(std::string_view text)
{
    std::size_t n = 0;
    // The whole text must be digits: "1x", "-1", "1.0" and a number too large for size_t all give
    // nullopt, as 0 does.
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || ptr != text.data() + text.size() || n == 0)
        return std::nullopt;
    return n;
}

Z polar(double magnitude, double degrees)
{
    // Computed by hand because std::polar is undefined for a negative magnitude, which a file may
    // hold; here -1 at 0 degrees is simply -1.
    const double radians = degrees * (std::numbers::pi / 180.0);
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

} // namespace

// m_portsFromName is computed from m_name, so the class must declare m_name before it: members are
// initialised in the order of their declaration.
Reader::Reader(std::string name)
    : m_name(std::move(name))
    , m_portsFromName(portsOfName(m_name))
{
    m_file.name = m_name;
}

// Keeps the first message and ignores later ones, so a caller may run on for a few steps after a
// failure without hiding its cause.
void Reader::fail(std::size_t line, const std::string &message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_message = m_name + ": riga " + count(line) + ": " + message;
}

// Returns false once more bytes are of no use, after a failure or [End]. The state between blocks
// is all in members, so a word, a comment or a point may be split over two calls.
bool Reader::feed(std::string_view block)
{
    m_bytes += block.size();
    std::size_t i = 0;
    // A byte order mark may itself be split between blocks, so the first three bytes are collected
    // before any is read. A file shorter than that is left to finish().
    if (!m_startKnown) {
        while (i < block.size() && m_start.size() < 3)
            m_start += block[i++];
        if (m_start.size() < 3)
            return true;
        startBytes();
    }
    for (; i < block.size() && !m_failed && !m_done; ++i) {
        // A comment is skipped in one step to its line's end.
        if (m_lexer == Lexer::Comment) {
            const std::size_t newline = block.find('\n', i);
            if (newline == std::string_view::npos)
                break;
            // The newline itself still goes through take() below, which ends the comment and
            // counts the line.
            i = newline;
        } else if (m_lexer == Lexer::Word) {
            // The rest of a word in one step, up to the longest word taken.
            std::size_t end = i;
            // Cannot wrap below zero: this append stops at the limit and take() refuses a byte
            // beyond it. When the room is used up and the word goes on, the next byte reaches
            // take(), which fails with the message.
            const std::size_t room = longestWord - m_word.size();
            while (end < block.size() && end - i < room && !endsWord(block[end]))
                ++end;
            m_word.append(block.substr(i, end - i));
            i = end;
            // The block ended inside the word; the lexer stays in Word and the next block
            // continues it.
            if (i == block.size())
                break;
        }
        take(block[i]);
    }
    return !m_failed && !m_done;
}

// The first bytes: a UTF-8 byte order mark is dropped; UTF-16 is refused, not misread.
void Reader::startBytes()
{
    m_startKnown = true;
    std::string_view start = m_start;
    if (start.starts_with("\xEF\xBB\xBF")) {
        start.remove_prefix(3);
    } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        fail(1, "il file è scritto in UTF-16: si leggono file in UTF-8 o ASCII");
        return;
    }
    // Bytes that were no mark are the file's own text and are read like the rest.
    for (char c : start)
        take(c);
}

void Reader::take(char c)
{
    switch (m_lexer) {
    case Lexer::Comment:
        if (c == '\n') {
            m_lexer = Lexer::Between;
            endLine();
        }
        return;
    case Lexer::Keyword:
        // Blanks and '!' belong to a keyword, as in "[Number of Ports]"; just ']' closes it, and
        // it has to do so on its own line.
        if (c == '\n') {
            fail(m_line, "la parola chiave " + quote(m_word) + " non è chiusa da \"]\"");
            return;
        }
        if (m_word.size() >= longestWord) {
            fail(m_line, "una parola chiave più lunga di " + count(longestWord) + " caratteri");
            return;
        }
        m_word += c;
        if (c == ']')
            endWord();
        return;
    case Lexer::Word:
        if (!isBlank(c) && c != '\n' && c != '!') {
            if (m_word.size() >= longestWord) {
                fail(m_line,
                    "un elemento più lungo di " + count(longestWord)
                        + " caratteri: " + quote(m_word));
                return;
            }
            m_word += c;
            return;
        }
        // The byte that ended the word has a meaning of its own, a newline or the start of a
        // comment, so it goes on to the handling below and is not dropped.
        endWord();
        break;
    case Lexer::Between:
        break;
    }
    // endWord() may just have failed on the word, so the byte after it is not acted on.
    if (m_failed || m_done)
        return;
    if (c == '\n') {
        endLine();
    } else if (c == '!') {
        m_lexer = Lexer::Comment;
    } else if (isBlank(c)) {
        // between words
    } else if (c == '#' && m_lineKind == LineKind::Fresh) {
        // Only the first option line counts; a later one is passed over whole.
        const bool first = !m_optionSeen && m_section == Section::Header;
        m_lineKind = first ? LineKind::Option : LineKind::Skipped;
        if (first) {
            m_optionSeen = true;
            // An option line before [Version] settles the file as 1.x, and keyword() then refuses
            // a [Version] that follows. Only 1.x takes its number of ports from the file's name;
            // 2.0 declares it in [Number of Ports].
            if (m_version == Version::Unknown)
                m_version = Version::One;
            if (m_version == Version::One && m_portsFromName != 1)
                fail(m_line, portsMessage(m_portsFromName));
        }
    } else if (c == '[' && m_lineKind == LineKind::Fresh) {
        m_lexer = Lexer::Keyword;
        m_word.assign(1, c);
    } else {
        m_lexer = Lexer::Word;
        m_word.assign(1, c);
    }
}

// The handlers get a view into m_word, valid until the clear() below; what has to outlast the call
// must be copied, as keyword() does with m_keyword.
void Reader::endWord()
{
    const Lexer was = m_lexer;
    m_lexer = Lexer::Between;
    if (was == Lexer::Keyword)
        keyword(m_word);
    else if (was == Lexer::Word)
        word(m_word);
    m_word.clear();
}

// Makes the checks that need a complete line, then resets the state of the line. m_line moves on
// last, so the messages above name the line just ended.
void Reader::endLine()
{
    if (m_lineKind == LineKind::Option && m_referenceNext)
        fail(m_line, "dopo R manca la resistenza di riferimento in ohm");
    if (m_lineKind == LineKind::Keyword && m_keywordArguments == 0) {
        // [Reference] alone may have its value on a following line; word() takes the next word as
        // that value. The other three need theirs on the same line.
        if (m_keyword == "[reference]")
            m_referenceWanted = true;
        else if (m_keyword == "[version]" || m_keyword == "[number of ports]"
            || m_keyword == "[number of frequencies]")
            fail(m_line, "manca il valore di " + m_keyword);
    }
    // Reported here and not at the fourth number so that the count covers the line: "1 0.1 0.2 0.3
    // 0.4" says 5 were found.
    if (m_overfull)
        fail(m_line, "attesi 3 numeri, trovati " + count(m_numbersOnLine));
    // How many numbers of an unfinished point the next line inherits; pointNumber() needs it to
    // say how many the earlier lines gave.
    m_pendingAtLineStart = m_pending;
    m_completedOnLine = false;
    m_numbersOnLine = 0;
    m_lineKind = LineKind::Fresh;
    m_keyword.clear();
    m_keywordArguments = 0;
    ++m_line;
}

void Reader::word(std::string_view text)
{
    if (m_lineKind == LineKind::Skipped || m_section == Section::Information
        || m_section == Section::Noise)
        return;
    if (m_lineKind == LineKind::Option) {
        optionWord(text);
        return;
    }
    if (m_lineKind == LineKind::Keyword) {
        keywordArgument(text);
        return;
    }
    // A value on its own line is treated as if it stood behind the keyword. keywordArgument()
    // counts it, so endLine() does not find the value missing.
    if (m_referenceWanted && m_lineKind == LineKind::Fresh) {
        m_referenceWanted = false;
        m_lineKind = LineKind::Keyword;
        m_keyword = "[reference]";
        keywordArgument(text);
        return;
    }
    // Data with neither an option line nor [Version] before it is a 1.x file, read with the
    // options' initial values, so the port check of the option line is made here as well.
    if (m_version == Version::Unknown) {
        m_version = Version::One;
        if (m_portsFromName != 1) {
            fail(m_line, portsMessage(m_portsFromName));
            return;
        }
    }
    // Data fixes the options: an option line after it is a later one, passed over.
    m_optionSeen = true;
    if (m_version == Version::Two && m_section != Section::Data) {
        fail(m_line, quote(text) + " prima di [Network Data]: i dati cominciano dopo di essa");
        return;
    }
    m_lineKind = LineKind::Data;
    number(text);
}

void Reader::keyword(std::string_view text)
{
    const std::string name = lowerCase(text);
    // [Version] is accepted while nothing has settled the version. In a 1.x file every keyword
    // fails, this one included.
    if (m_version == Version::Unknown && name == "[version]") {
        m_version = Version::Two;
    } else if (m_version != Version::Two) {
        fail(m_line,
            "la parola chiave " + quote(text)
                + " vale solo nei file Touchstone 2.0, che cominciano con [Version] 2.0");
        return;
    }
    switch (m_section) {
    // Inside the information block other keywords are free text; just [End Information] leads back
    // to the header.
    case Section::Information:
        if (name == "[end information]")
            m_section = Section::Header;
        m_lineKind = LineKind::Skipped;
        return;
    case Section::Data:
    case Section::Noise:
        if (name == "[end]") {
            m_endSeen = true;
            // Stops feed(), so whatever follows [End] is not read. Other keywords among the data,
            // apart from [Noise Data], are skipped with their line.
            m_done = true;
        } else if (name == "[noise data]") {
            m_section = Section::Noise;
        }
        m_lineKind = LineKind::Skipped;
        return;
    case Section::Ended:
        return;
    case Section::Header:
        break;
    }
    m_lineKind = LineKind::Keyword;
    m_keyword = name;
    m_keywordLine = m_line;
    m_keywordArguments = 0;
    if (name == "[begin information]") {
        m_section = Section::Information;
        m_lineKind = LineKind::Skipped;
    } else if (name == "[network data]") {
        m_lineKind = LineKind::Skipped;
        // Both declarations must be known before the first point: the ports because just one is
        // read, the count because pointNumber() compares against it.
        if (!m_ports)
            fail(m_line, "manca [Number of Ports] prima di [Network Data]");
        else if (!m_declaredPoints)
            fail(m_line, "manca [Number of Frequencies] prima di [Network Data]");
        m_section = Section::Data;
    } else if (name == "[end]") {
        m_endSeen = true;
        m_done = true;
    }
}

void Reader::keywordArgument(std::string_view text)
{
    // Counts each argument, also those not used, because endLine() takes zero to mean that the
    // value is missing. Only the first argument of a keyword is read.
    const std::size_t index = m_keywordArguments++;
    if (m_keyword == "[version]" && index == 0) {
        if (text != "2.0" && text != "2.1")
            fail(m_line,
                "versione " + quote(text) + " non letta: si leggono i file Touchstone 1.x e 2.0");
    } else if (m_keyword == "[number of ports]" && index == 0) {
        const std::optional<std::size_t> ports = wholeNumber(text);
        if (!ports)
            fail(m_line, quote(text) + " non è un numero di porte");
        else if (*ports != 1)
            fail(m_line, portsMessage(*ports));
        m_ports = ports;
    } else if (m_keyword == "[number of frequencies]" && index == 0) {
        const std::optional<std::size_t> points = wholeNumber(text);
        if (!points)
            fail(m_line, quote(text) + " non è un numero di frequenze");
        m_declaredPoints = points;
        m_declaredPointsLine = m_line;
    } else if (m_keyword == "[reference]" && index == 0) {
        const std::optional<double> ohm = readNumber(text);
        if (!ohm)
            return;
        if (!(*ohm > 0)) {
            fail(m_line, "la resistenza di riferimento deve essere maggiore di zero");
            return;
        }
        m_referenceOhm = *ohm;
        // [Reference] outranks the R of the option line in either order: it overwrites an R read
        // before, and this flag makes optionWord() ignore one read after.
        m_referenceFromKeyword = true;
    }
    // Any other keyword's arguments do not change a one-port's data.
}

// An option line gives each of its four kinds once: a second unit, parameter, format or R would
// otherwise silently win over the first.
bool Reader::firstOfItsKind(std::size_t kind, std::string_view text)
{
    // The order must match the constants unit, parameter, format and reference in optionWord(),
    // which serve as the index here. "# MHz GHz" fails at GHz with the first name.
    constexpr std::array<const char *, 4> names {
        "l'unità", "il parametro", "il formato", "la resistenza di riferimento R"};
    if (m_optionGiven.at(kind)) {
        fail(m_line,
            "la riga # dà due volte " + std::string(names.at(kind)) + " (di nuovo con "
                + quote(text) + "): ogni opzione si scrive una volta sola");
        return false;
    }
    m_optionGiven.at(kind) = true;
    return true;
}

void Reader::optionWord(std::string_view text)
{
    // The word after R is its value whatever it looks like, so this comes before the lookup: "R
    // MHz" fails as not a number.
    if (m_referenceNext) {
        m_referenceNext = false;
        const std::optional<double> ohm = readNumber(text);
        if (!ohm)
            return;
        if (!(*ohm > 0)) {
            fail(m_line, "la resistenza di riferimento deve essere maggiore di zero");
            return;
        }
        if (!m_referenceFromKeyword)
            m_referenceOhm = *ohm;
        return;
    }
    const std::string option = lowerCase(text);
    constexpr std::size_t unit = 0;
    constexpr std::size_t parameter = 1;
    constexpr std::size_t format = 2;
    constexpr std::size_t reference = 3;
    // Not an index: names in firstOfItsKind() has four entries, so this value must not be passed
    // to it.
    constexpr std::size_t otherWord = 4; // refused below, or a two-port parameter
    const std::size_t kind = option == "hz" || option == "khz" || option == "mhz" || option == "ghz"
        ? unit
        : option == "s" || option == "y" || option == "z"    ? parameter
        : option == "ri" || option == "ma" || option == "db" ? format
        : option == "r"                                      ? reference
                                                             : otherWord;
    if (kind != otherWord && !firstOfItsKind(kind, text))
        return;
    if (option == "hz") {
        m_unitScale = 1e6;
        m_unitDivides = true;
    } else if (option == "khz") {
        m_unitScale = 1e3;
        m_unitDivides = true;
    } else if (option == "mhz") {
        m_unitScale = 1;
        m_unitDivides = false;
    } else if (option == "ghz") {
        m_unitScale = 1e3;
        m_unitDivides = false;
    } else if (option == "s") {
        m_parameter = Parameter::S;
    } else if (option == "y") {
        m_parameter = Parameter::Y;
    } else if (option == "z") {
        m_parameter = Parameter::Z;
    } else if (option == "ri") {
        m_format = Format::RI;
    } else if (option == "ma") {
        m_format = Format::MA;
    } else if (option == "db") {
        m_format = Format::DB;
    } else if (option == "r") {
        m_referenceNext = true;
    } else if (option == "g" || option == "h") {
        fail(m_line, "i parametri " + quote(text) + " valgono solo per i file a due porte");
    } else {
        fail(m_line,
            quote(text)
                + " non è un'opzione: la riga # prende un'unità (Hz, kHz, MHz, GHz), un "
                  "parametro (S, Y, Z), un formato (RI, MA, DB) e R con la resistenza di "
                  "riferimento");
    }
}

// Reads the whole text as one finite number or fails with a message. Accepts a leading '+' and
// hexadecimal such as "0x1.8p1" (3), which std::from_chars does not take in that form, so sign and
// "0x" are removed first.
std::optional<double> Reader::readNumber(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    double value = 0;
    std::from_chars_result result {};
    const bool hex = digits.size() > 2 && digits[0] == '0' && lower(digits[1]) == 'x';
    if (hex)
        digits.remove_prefix(2);
    const char *begin = digits.data();
    const char *end = digits.data() + digits.size();
    // from_chars accepts a '-' of its own, so without this check "+-5" would pass as a number.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
        result = {begin, std::errc::invalid_argument};
    } else {
        result = std::from_chars(
            begin, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    }
    // Stopping before the end refuses "1.5abc". An out-of-range result goes on, to be sorted into
    // tiny and huge.
    if (result.ptr != end
        || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        fail(m_line, quote(text) + " non è un numero");
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, as strtod gives it; too large is refused.
        const std::string lowered = lowerCase(digits);
        // from_chars reports both cases with the same error and leaves value unset, so the
        // exponent's sign decides: "1e-400" becomes 0, "1e400" is refused. Hexadecimal marks its
        // exponent with p, as e is a digit there.
        const bool tiny = lowered.find(hex ? "p-" : "e-") != std::string::npos;
        if (!tiny) {
            fail(m_line, quote(text) + " è fuori dall'intervallo dei numeri calcolabili");
            return std::nullopt;
        }
        value = 0;
    }
    // from_chars reads "inf" and "nan" without error; they stop here.
    if (!std::isfinite(value)) {
        fail(m_line, quote(text) + " non è un numero finito");
        return std::nullopt;
    }
    return negative ? -value : value;
}

double Reader::frequencyMHz(double number) const
{
    // Hz and kHz divide by 1e6 and 1e3, which a double holds exactly, while 1e-6 and 1e-3 are
    // already rounded: 3500000 Hz gives exactly 3.5.
    return m_unitDivides ? number / m_unitScale : number * m_unitScale;
}

void Reader::number(std::string_view text)
{
    ++m_numbersOnLine;
    if (m_overfull)
        return; // only counted, for the message at the line's end
    if (m_pending == 0 && m_completedOnLine) {
        if (m_completedLine == m_line) {
            m_overfull = true;
            return;
        }
        // The point began on an earlier line that had too few numbers of its own.
        fail(m_completedLine, "attesi 3 numeri, trovati " + count(m_completedBeforeLine));
        return;
    }
    const std::optional<double> read = readNumber(text);
    if (!read)
        return;
    pointNumber(*read, text);
}

void Reader::pointNumber(double number, std::string_view text)
{
    if (m_pending == 0) {
        m_pointLine = m_line;
        // The point starts here, so earlier lines gave it nothing, whatever endLine() had stored.
        m_pendingAtLineStart = 0;
        const double f = frequencyMHz(number);
        if (number < 0) {
            fail(m_line, "la frequenza " + quote(text) + " è negativa");
            return;
        }
        // Refuses an equal frequency as well, which keeps the strict order that reflectionAt()
        // divides by. The comparison is in MHz, the message in the file's own unit.
        if (!m_file.points.empty() && !(f > m_file.points.back().frequencyMHz)) {
            fail(m_line,
                "la frequenza " + shortestText(number) + " non è maggiore della precedente, "
                    + shortestText(m_previousFrequency) + " (riga " + count(m_previousLine)
                    + "): le frequenze devono crescere");
            return;
        }
        // A surplus point is refused at its frequency, so finish() has just the case of too few
        // left to find.
        if (m_declaredPoints && m_file.points.size() == *m_declaredPoints) {
            fail(m_line,
                "più punti dei " + count(*m_declaredPoints)
                    + " dichiarati in [Number of Frequencies] alla riga "
                    + count(m_declaredPointsLine));
            return;
        }
        m_previousFrequency = number;
        m_previousLine = m_line;
    }
    // m_pending is 0, 1 or 2 on entry, as the third number sets it back to 0 below.
    m_numbers[m_pending++] = number;
    if (m_pending < 3)
        return;

    m_pending = 0;
    m_completedOnLine = true;
    m_completedLine = m_pointLine;
    m_completedBeforeLine = m_pendingAtLineStart;

    const double a = m_numbers[1];
    const double b = m_numbers[2];
    // The last case is decibels: -20 gives a magnitude of 0.1. The format applies to Y and Z
    // values as much as to S.
    const Z v = m_format == Format::RI ? Z(a, b)
        : m_format == Format::MA       ? polar(a, b)
                                       : polar(std::pow(10.0, a / 20.0), b);
    // Touchstone 1.x writes Y and Z normalised to R; 2.0 writes them in siemens and ohms.
    const bool normalised = m_version != Version::Two;
    // With R = 50, a 2.0 file's 100 ohm gives z = 2 and S = 1/3, and its 0.02 siemens gives y = 1
    // and S = 0.
    Z s = v;
    if (m_parameter == Parameter::Z) {
        const Z z = normalised ? v : v / m_referenceOhm;
        s = (z - 1.0) / (z + 1.0);
    } else if (m_parameter == Parameter::Y) {
        const Z y = normalised ? v : v * m_referenceOhm;
        s = (1.0 - y) / (1.0 + y);
    }
    // Reached by z = -1 or y = -1, which divide by zero, and by decibels too large for a double.
    if (!std::isfinite(s.real()) || !std::isfinite(s.imag())) {
        fail(m_pointLine, "il punto non dà un coefficiente di riflessione finito");
        return;
    }
    m_file.points.push_back({frequencyMHz(m_numbers[0]), calc::fromStdComplex(s)});
}

// Without a final newline the last word and line are still open, so they are closed before the
// checks. The checks run from the particular to the general, since the first failure is the one
// reported.
ReadResult Reader::finish()
{
    // A file of fewer than three bytes never got past the collecting in feed(); its bytes are read
    // now.
    if (!m_startKnown && !m_failed)
        startBytes();
    if (!m_failed && !m_done) {
        if (m_lexer == Lexer::Keyword)
            fail(m_line, "la parola chiave " + quote(m_word) + " non è chiusa da \"]\"");
        else if (m_lexer == Lexer::Word)
            endWord();
        if (!m_failed && m_lineKind != LineKind::Fresh)
            endLine();
    }
    // The last line that holds anything, for the messages about the file as a whole.
    const std::size_t lastLine = m_line > 1 ? m_line - 1 : 1;
    if (!m_failed && m_bytes == 0)
        fail(1, "il file è vuoto");
    // The file ended inside a point; the line named is the one where that point began.
    if (!m_failed && m_pending > 0)
        fail(m_pointLine, "attesi 3 numeri, trovati " + count(m_pending));
    if (!m_failed && m_version == Version::Two) {
        if (m_section != Section::Data && m_section != Section::Noise)
            fail(lastLine, "manca [Network Data]: il file non ha dati");
        else if (!m_endSeen)
            fail(lastLine, "manca [End] alla fine dei dati");
        else if (m_declaredPoints && m_file.points.size() != *m_declaredPoints)
            fail(m_declaredPointsLine,
                "[Number of Frequencies] dichiara " + count(*m_declaredPoints)
                    + " punti, il file ne ha " + count(m_file.points.size()));
    }
    // Upholds OnePort's rule of at least one point, on which lowestMHz() and reflectionAt() rely.
    if (!m_failed && m_file.points.empty())
        fail(lastLine, "il file non contiene alcun punto");
    if (m_failed)
        return {std::nullopt, m_message};
    m_file.referenceOhm = m_referenceOhm;
    // Moves the points out, so the reader is spent after this.
    return {std::move(m_file), {}};
}

ReadResult parse(std::string_view name, std::string_view bytes)
{
    Reader reader {std::string(name)};
    // The result can be ignored: finish() reports a failure met here.
    reader.feed(bytes);
    return reader.finish();
}

// Reads in blocks of 65536 bytes and stops as soon as the reader wants no more. The third member
// of the result is set to true just where the file could not be opened or read, as opposed to a
// fault in its content.
ReadResult readFile(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const auto closer = [](std::FILE *file) { std::fclose(file); };
    // Closes the file on every return; unique_ptr does not call its deleter for a null pointer.
    const std::unique_ptr<std::FILE, decltype(closer)> file(std::fopen(path.c_str(), "rb"), closer);
    if (!file)
        return {std::nullopt, name + ": il file non si può aprire", true};
    Reader reader {name};
    std::vector<char> block(std::size_t {1} << 16);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got == 0)
            break;
        if (!reader.feed({block.data(), got}))
            break;
    }
    // fread gives 0 at the end of the file and on an error alike. Asking before finish() keeps a
    // broken read from being reported as a malformed file.
    if (std::ferror(file.get()) != 0)
        return {std::nullopt, name + ": errore di lettura del file", true};
    return reader.finish();
}

} // namespace velunor::touchstone
