/*
 * Turns the bytes of a Touchstone file into a OnePort, or into a message that says why it cannot.
 * readFile and parse hand blocks to Reader::feed; lex cuts them into words and keywords and passes
 * these on to word and keyword, which act on the state they share: version, section, kind of line
 * and options. Data numbers go through PointLines, which groups them in threes, and keepPoint
 * stores each group as a reflection coefficient. Blocks may be cut anywhere, even inside a word,
 * because the lexer's state lives in members. The first failure sticks and stops the lexer. finish
 * must come last: it completes a word or line left open, makes the checks that need the whole file
 * and moves the result out.
 */
#include "touchstone/reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

namespace velunor::touchstone {

namespace {

using Z = std::complex<double>;

// What a byte is to the lexer, looked up once for the 256 values.
enum ByteKind : unsigned char { WordByte, BlankByte, NewlineByte, CommentByte };

// The table starts zeroed, and zero is WordByte, the first enumerator. Any byte not set below
// therefore belongs to a word, including the bytes of UTF-8 letters. Reordering the enumerators
// would change that.
constexpr std::array<ByteKind, 256> byteKinds = [] {
    std::array<ByteKind, 256> kinds {};
    for (const char c : {' ', '\t', '\r', '\v', '\f'})
        kinds.at(static_cast<unsigned char>(c)) = BlankByte;
    kinds.at('\n') = NewlineByte;
    kinds.at('!') = CommentByte;
    return kinds;
}();

ByteKind kindOf(char c)
{
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would index
    // before the table.
    return byteKinds[static_cast<unsigned char>(c)]; // NOLINT: every byte indexes the table
}

bool endsWord(char c)
{
    return kindOf(c) != WordByte;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    // Touches ASCII letters only and ignores the locale, so the bytes of a UTF-8 letter pass
    // through unchanged.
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
    // The shortest extension that counts is a letter, one digit and "p". For "x.S12P" the lowered
    // extension is "s12p", and the digits between its ends give 12.
    if (extension.size() < 3 || extension.back() != 'p'
        || (extension[0] != 's' && extension[0] != 'y' && extension[0] != 'z'))
        return 1;
    std::size_t ports = 0;
    const char *begin = extension.data() + 1;
    const char *end = extension.data() + extension.size() - 1;
    const auto [ptr, error] = std::from_chars(begin, end, ports);
    // "s2xp" stops the number early and "s0p" gives zero; both count as a name that does not say.
    if (error != std::errc() || ptr != end || ports == 0)
        return 1;
    return ports;
}

// A positive whole number such as [Number of Ports] takes.
std::optional<std::size_t> wholeNumber(std::string_view text)
{
    std::size_t n = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars takes no sign for an unsigned type and stops at a point, so "+1" and "1.0" are
    // refused as well as "0".
    if (error != std::errc() || ptr != text.data() + text.size() || n == 0)
        return std::nullopt;
    return n;
}

// The usual number, decimal with or without a sign, read in one step; false for any other word,
// which readNumber then reads or refuses.
bool plainNumber(std::string_view text, double &value)
{
    // from_chars does not accept a leading "+", so it is dropped. In "+-5" it stays, and the word
    // is refused for its two signs instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const std::size_t lead = !text.empty() && text.front() == '-' ? 1 : 0;
    // Asking for a digit or a point first keeps "inf" and "nan", which from_chars would read, away
    // from the quick path.
    if (text.size() <= lead || !(isDigit(text[lead]) || text[lead] == '.'))
        return false;
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // A word read only in part, such as "0x10" stopping at the "x", or one out of range, returns
    // false. value may have been written by then, so callers use it only on true.
    return error == std::errc() && ptr == end;
}

// The end of a plain number that begins at p and is a whole word, its value read; null where the
// word must be found first (it goes on past the number, or past the bytes).
const char *plainNumberAt(const char *p, const char *end, double &value)
{
    const char *start = p;
    if (end - p > 1 && *p == '+' && p[1] != '-')
        ++p;
    const char *digits = p < end && *p == '-' ? p + 1 : p;
    if (digits >= end || !(isDigit(*digits) || *digits == '.'))
        return nullptr;
    const auto [stop, error] = std::from_chars(p, end, value);
    // A number that touches the end of the block may go on in the next one: "12" could be the
    // start of "1234". Such a word is left to the carrying code in lex. The length is measured
    // from start, so a dropped "+" still counts towards longestWord.
    if (error != std::errc() || stop == end || !endsWord(*stop)
        || static_cast<std::size_t>(stop - start) > longestWord)
        return nullptr;
    return stop;
}

// A word that begins as a number does: a digit, or a sign or point before one.
bool looksLikeNumber(std::string_view text)
{
    // Only the beginning is judged: "-.5" and "3rd" both pass, while "." and "inf" do not.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && isDigit(text[i]);
}

Z polar(double magnitude, double degrees)
{
    // The magnitude may be negative, as a file can hold any number there; std::polar leaves that
    // case undefined, while these products simply turn the point by 180 degrees.
    const double radians = degrees * (std::numbers::pi / 180.0);
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

} // namespace

// bytes is the expected length, 0 when unknown, and serves to size the reservations in makeRoom.
// m_portsFromName is computed from m_name, so m_name must be declared before it in the class.
Reader::Reader(std::string name, std::size_t bytes)
    : m_name(std::move(name))
    , m_length(bytes)
    , m_portsFromName(portsOfName(m_name))
{
    m_file.name = m_name;
}

void Reader::fail(std::size_t line, const std::string &message)
{
    // Later failures are dropped, so a caller may carry on after fail without losing the first
    // message. Where several checks follow one another, their order decides which message is
    // given.
    if (m_failed)
        return;
    m_failed = true;
    m_message = m_name + ": riga " + count(line) + ": " + message;
}

// Returns false once further bytes cannot change the result, either after a failure or after the
// file has ended itself. A caller may stop then, but must still call finish for the outcome.
bool Reader::feed(std::string_view block)
{
    m_bytes += block.size();
    if (!m_startKnown) {
        // The first three bytes are gathered before anything is lexed, so a byte order mark split
        // over small blocks is still recognised. A file shorter than that is lexed by finish.
        const std::size_t taken = std::min(block.size(), 3 - m_start.size());
        m_start.append(block.substr(0, taken));
        block.remove_prefix(taken);
        if (m_start.size() < 3)
            return true;
        startBytes();
    }
    // The offset is the position in the file of the first byte still in block. For a first block
    // of 100 bytes, 3 went to m_start and 97 remain, which gives 100 - 97 = 3.
    if (!m_failed && !m_done)
        lex(block, m_bytes - block.size());
    return !m_failed && !m_done;
}

// The first bytes: a UTF-8 byte order mark is dropped; UTF-16 is refused, not misread.
void Reader::startBytes()
{
    // Set before lexing so that this runs once, whether feed or finish gets here first.
    m_startKnown = true;
    std::string_view start = m_start;
    if (start.starts_with("\xEF\xBB\xBF")) {
        start.remove_prefix(3);
    } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        fail(1, "il file è scritto in UTF-16: si leggono file in UTF-8 o ASCII");
        return;
    }
    // The offset is 3 after a dropped mark and 0 otherwise, so positions count the mark's bytes
    // too.
    lex(start, m_start.size() - start.size());
}

// The one lexer: comments skipped to their line's end, keywords up to their "]", words up to a
// blank, a line end or a "!", each at most longestWord bytes. A word or keyword that the bytes
// end in the middle of is carried in m_word to the next call.
void Reader::lex(std::string_view bytes, std::size_t offset)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end && !m_failed && !m_done) {
        switch (m_lexer) {
        case Lexer::Comment: {
            const void *newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            // With no line end in this block the state stays Comment, and the next block goes on
            // skipping.
            if (newline == nullptr)
                return;
            p = static_cast<const char *>(newline) + 1;
            m_lexer = Lexer::Between;
            endLine();
            continue;
        }
        case Lexer::Keyword: {
            const char *stop = p;
            while (stop < end && *stop != ']' && *stop != '\n')
                ++stop;
            // m_word holds at least the "[" and whatever earlier blocks brought. The length check
            // below comes before each append, so m_word never exceeds longestWord and this
            // subtraction cannot wrap.
            const std::size_t room = longestWord - m_word.size();
            const std::size_t wanted
                = static_cast<std::size_t>(stop - p) + (stop < end && *stop == ']' ? 1 : 0);
            if (wanted > room) {
                fail(m_line, "una parola chiave più lunga di " + count(longestWord) + " caratteri");
                return;
            }
            // Appended before the tests below, so that a keyword cut by the block's end is carried
            // over and an unclosed one can be quoted.
            m_word.append(p, wanted);
            p += wanted;
            if (stop == end)
                return;
            if (*stop == '\n') {
                fail(m_line, "la parola chiave " + quote(m_word) + " non è chiusa da \"]\"");
                return;
            }
            // No blank is needed after "]": the bytes of "[Version]2.0" after it are lexed as a
            // word of the same line. m_word is cleared only after the call, since keyword receives
            // a view of it.
            m_lexer = Lexer::Between;
            keyword(m_word);
            m_word.clear();
            continue;
        }
        case Lexer::Word: {
            // A plain number is read as its end is found, where from_chars stops at a word's end.
            if (m_word.empty()) {
                // Tried only when no part of the word was carried over; otherwise the number found
                // here would be just the word's tail.
                if (const char *number = plainNumberAt(p, end, m_plainValue)) {
                    m_lexer = Lexer::Between;
                    // Set before word is called, because a completed point may reach makeRoom,
                    // which takes the density of points from m_consumed. m_plainRead tells number
                    // that m_plainValue belongs to this very word.
                    m_consumed = offset + static_cast<std::size_t>(number - bytes.data());
                    m_plainRead = true;
                    word({p, static_cast<std::size_t>(number - p)});
                    m_plainRead = false;
                    p = number;
                    continue;
                }
            }
            const char *stop = p;
            while (stop < end && !endsWord(*stop))
                ++stop;
            const auto length = static_cast<std::size_t>(stop - p);
            if (m_word.size() + length > longestWord) {
                // Keeps just enough of the word to fill m_word to its limit, for the test and the
                // quoted message below.
                m_word.append(p, longestWord - m_word.size());
                if (m_section == Section::Ended && !looksLikeNumber(m_word)) {
                    // Text after [End] is passed over, however long its words.
                    m_word.clear();
                    // The rest of the word may lie in later blocks, so a state of its own is
                    // needed to pass over it.
                    m_lexer = Lexer::Skip;
                    p = stop;
                    continue;
                }
                fail(m_line,
                    "un elemento più lungo di " + count(longestWord)
                        + " caratteri: " + quote(m_word));
                return;
            }
            // The word may go on in the next block. If none comes, finish hands over what m_word
            // holds.
            if (stop == end) {
                m_word.append(p, length);
                return;
            }
            m_lexer = Lexer::Between;
            m_consumed = offset + static_cast<std::size_t>(stop - bytes.data());
            if (m_word.empty()) {
                word({p, length}); // the whole word lies in these bytes: read it in place
            } else {
                m_word.append(p, length);
                word(m_word);
                m_word.clear();
            }
            p = stop;
            continue;
        }
        case Lexer::Skip:
            while (p < end && !endsWord(*p))
                ++p;
            if (p == end)
                return;
            m_lexer = Lexer::Between;
            continue;
        case Lexer::Between:
            break;
        }
        // "[" and "#" have their special meaning only while the line is still fresh, with nothing
        // but blanks before them. Further along the line they begin an ordinary word.
        const char c = *p;
        const ByteKind kind = kindOf(c);
        if (kind == BlankByte) {
            ++p;
        } else if (kind == NewlineByte) {
            ++p;
            endLine();
        } else if (kind == CommentByte) {
            ++p;
            m_lexer = Lexer::Comment;
        } else if (c == '[' && m_lineKind == LineKind::Fresh) {
            ++p;
            m_lexer = Lexer::Keyword;
            m_word.assign(1, c);
        } else if (c == '#' && m_lineKind == LineKind::Fresh) {
            ++p;
            startOptionLine();
        } else {
            // p stays where it is. The byte is known not to end a word, so the Word case takes at
            // least one byte and the loop advances.
            m_lexer = Lexer::Word; // read from here by the case above
        }
    }
}

// Only the first option line counts; a later one is passed over whole.
void Reader::startOptionLine()
{
    // m_optionSeen is also set by the first data word, so an option line below the data is passed
    // over too.
    const bool first = !m_optionSeen && m_section == Section::Header;
    m_lineKind = first ? LineKind::Option : LineKind::Skipped;
    if (first) {
        m_optionSeen = true;
        if (m_version == Version::Unknown)
            m_version = Version::One;
        // The port count in the name is used for 1.x files only; a 2.0 file states its own with
        // [Number of Ports]. Fixing the version here also makes a later [Version] an error in
        // keyword.
        if (m_version == Version::One && m_portsFromName != 1)
            fail(m_line, portsMessage(m_portsFromName));
    }
}

// Runs the checks that need a complete line, then resets the line's state. They must come before
// ++m_line, as their messages give the number of the line just ended.
void Reader::endLine()
{
    if (m_lineKind == LineKind::Option && m_referenceNext)
        fail(m_line, "dopo R manca la resistenza di riferimento in ohm");
    if (m_lineKind == LineKind::Keyword && m_keywordArguments == 0) {
        // The value of [Reference] may stand on a following line, so its absence here is only
        // noted; word then takes the next word on a fresh line as the value.
        if (m_keyword == "[reference]")
            m_referenceWanted = true;
        else if (m_keyword == "[version]" || m_keyword == "[number of ports]"
            || m_keyword == "[number of frequencies]")
            fail(m_line, "manca il valore di " + m_keyword);
    }
    if (const auto refusal = m_pointLines.endLine(m_line))
        fail(refusal->line, "attesi 3 numeri, trovati " + count(refusal->found));
    m_lineKind = LineKind::Fresh;
    m_keyword.clear();
    m_keywordArguments = 0;
    ++m_line;
}

void Reader::word(std::string_view text)
{
    // The usual word: a number on a line that the data have begun, whose checks are passed.
    if (m_lineKind == LineKind::Data) {
        // A keyword can begin only on a fresh line, so the section cannot change in the middle of
        // a data line, and the tests below need not be repeated for each number.
        number(text);
        return;
    }
    if (m_lineKind == LineKind::Skipped || m_section == Section::Information
        || m_section == Section::Noise)
        return;
    if (m_section == Section::Ended) {
        // Text after [End] is passed over; a number there is data that [End] would cut off.
        if (looksLikeNumber(text))
            fail(m_line,
                quote(text) + " dopo [End] (riga " + count(m_endLine)
                    + "): i dati finiscono a [End]");
        return;
    }
    if (m_lineKind == LineKind::Option) {
        optionWord(text);
        return;
    }
    if (m_lineKind == LineKind::Keyword) {
        keywordArgument(text);
        return;
    }
    if (m_referenceWanted && m_lineKind == LineKind::Fresh) {
        m_referenceWanted = false;
        // The line is treated as if it had begun with [Reference]: with m_keywordArguments at 0,
        // its first word becomes the resistance and any others are ignored.
        m_lineKind = LineKind::Keyword;
        m_keyword = "[reference]";
        keywordArgument(text);
        return;
    }
    if (m_version == Version::Unknown) {
        m_version = Version::One;
        // A file whose data begin without an option line or keyword is taken as version 1, so the
        // name's port count is checked here instead of in startOptionLine.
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

// text includes both brackets, and names are compared in lower case. [Version] has to be the first
// thing that settles the version; after an option line or data it is refused like any other
// keyword.
void Reader::keyword(std::string_view text)
{
    const std::string name = lowerCase(text);
    if (m_version == Version::Unknown && name == "[version]") {
        m_version = Version::Two;
    } else if (m_version != Version::Two) {
        fail(m_line,
            "la parola chiave " + quote(text)
                + " vale solo nei file Touchstone 2.0, che cominciano con [Version] 2.0");
        return;
    }
    switch (m_section) {
    case Section::Information:
        if (name == "[end information]")
            m_section = Section::Header;
        // Everything in the information block is passed over, including the rest of the line that
        // closes it.
        m_lineKind = LineKind::Skipped;
        return;
    case Section::Data:
    case Section::Noise:
        if (name == "[end]") {
            // Read on, to refuse any number that follows.
            m_section = Section::Ended;
            m_endLine = m_line;
        } else if (name == "[noise data]") {
            m_section = Section::Noise;
        }
        // Other keywords among the data are ignored together with the rest of their line, so the
        // options and the reference cannot change once [Network Data] has been read.
        m_lineKind = LineKind::Skipped;
        return;
    case Section::Ended:
        m_lineKind = LineKind::Skipped;
        return;
    case Section::Header:
        break;
    }
    m_lineKind = LineKind::Keyword;
    m_keyword = name;
    m_keywordArguments = 0;
    if (name == "[begin information]") {
        m_section = Section::Information;
        m_lineKind = LineKind::Skipped;
    } else if (name == "[network data]") {
        m_lineKind = LineKind::Skipped;
        if (!m_ports)
            fail(m_line, "manca [Number of Ports] prima di [Network Data]");
        else if (!m_declaredPoints)
            fail(m_line, "manca [Number of Frequencies] prima di [Network Data]");
        // Reached even after one of the failures above, which is harmless because lex stops on
        // m_failed.
        m_section = Section::Data;
        makeRoom();
    } else if (name == "[end]") {
        // The section is still Header, so finish reports that [Network Data] is missing.
        m_done = true; // no data: the file ends here
    }
}

void Reader::keywordArgument(std::string_view text)
{
    // Every argument is counted, so that endLine can tell a missing value, but only the one at
    // index 0 is interpreted.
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
        // [Reference] takes precedence over R on the option line in either order: it overwrites an
        // earlier R, and the flag makes optionWord ignore a later one.
        m_referenceOhm = *ohm;
        m_referenceFromKeyword = true;
    }
    // Any other keyword's arguments do not change a one-port's data.
}

// An option line gives each of its four kinds once: a second unit, parameter, format or R would
// otherwise silently win over the first.
bool Reader::firstOfItsKind(std::size_t kind, std::string_view text)
{
    constexpr std::array<const char *, 4> names {
        "l'unità", "il parametro", "il formato", "la resistenza di riferimento R"};
    // kind indexes both arrays, in the order of the constants in optionWord: unit, parameter,
    // format, reference. It must be below 4, since at throws otherwise, so otherWord must not be
    // passed here.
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
    // The word after R is read as a number whatever it spells. Clearing the flag first tells
    // endLine that the value was given.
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

std::optional<double> Reader::readNumber(std::string_view text)
{
    double value = 0;
    // What gets past this line is a hexadecimal number, one out of range or a word to refuse.
    // "+0x10" loses its sign and its prefix below and gives 16.
    if (plainNumber(text, value))
        return value;
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::from_chars_result result {};
    const bool hex = digits.size() > 2 && digits[0] == '0' && lower(digits[1]) == 'x';
    if (hex)
        digits.remove_prefix(2);
    const char *begin = digits.data();
    const char *end = digits.data() + digits.size();
    // One sign has been taken already. from_chars would accept a further minus, so "--5" and
    // "0x-5" must be stopped here.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
        result = {begin, std::errc::invalid_argument};
    } else {
        result = std::from_chars(
            begin, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    }
    // from_chars sets ptr past the whole number even when the value is out of range, so "1e400x"
    // is still refused as not a number.
    if (result.ptr != end
        || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        fail(m_line, quote(text) + " non è un numero");
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, as strtod gives it; too large is refused.
        const std::string lowered = lowerCase(digits);
        // The sign of the exponent tells the two cases apart: "1e-400" becomes 0, "1e400" is
        // refused.
        const bool tiny = lowered.find(hex ? "p-" : "e-") != std::string::npos;
        if (!tiny) {
            fail(m_line, quote(text) + " è fuori dall'intervallo dei numeri calcolabili");
            return std::nullopt;
        }
        value = 0;
    }
    // from_chars reads "inf" and "nan" without an error; they are refused here.
    if (!std::isfinite(value)) {
        fail(m_line, quote(text) + " non è un numero finito");
        return std::nullopt;
    }
    return negative ? -value : value;
}

double Reader::frequencyMHz(double number) const
{
    // Hz and kHz are divided by an exact power of ten. Multiplying by 1e-6, which a double cannot
    // hold exactly, would add a rounding error; 3500000 / 1e6 gives exactly 3.5.
    return m_unitDivides ? number / m_unitScale : number * m_unitScale;
}

const char *Reader::unitName() const
{
    // The scale alone is ambiguous, as 1e3 stands for both kHz and GHz; the direction settles it.
    // This must stay in step with the pairs set in optionWord.
    if (m_unitDivides)
        return m_unitScale == 1e6 ? "Hz" : "kHz";
    return m_unitScale == 1 ? "MHz" : "GHz";
}

// Judges the next number before its value is read; take may follow only on Verdict::Take. A point
// may be spread over several lines, but nothing may follow it on the line where it is completed.
Reader::PointLines::Verdict Reader::PointLines::number(std::size_t line)
{
    ++m_onLine;
    if (m_overfull)
        return Verdict::Counted;
    if (m_pending == 0 && m_completed) {
        if (m_completed->line == line) {
            // In "1 0 0 2" the fourth number arrives here. Reading goes on just to count, so that
            // endLine can report 4 numbers found.
            m_overfull = true;
            return Verdict::Counted;
        }
        // The point began on an earlier line that had too few numbers of its own.
        m_refusal = *m_completed;
        return Verdict::Refused;
    }
    return Verdict::Take;
}

bool Reader::PointLines::take(double value, std::size_t line)
{
    if (m_pending == 0) {
        m_pointLine = line;
        m_carried = 0;
    }
    // Returns true on the third number. m_numbers keeps its values until the next point begins, so
    // keepPoint can read them although m_pending is already back at 0.
    m_numbers.at(m_pending++) = value;
    if (m_pending < 3)
        return false;
    m_pending = 0;
    m_completed = Refusal {m_pointLine, m_carried};
    return true;
}

std::optional<Reader::PointLines::Refusal> Reader::PointLines::endLine(std::size_t line)
{
    if (m_overfull)
        return Refusal {line, m_onLine};
    // Remembers how many numbers an unfinished point has so far, for the refusal above. Clearing
    // m_completed is what allows the next line to begin a new point.
    m_carried = m_pending;
    m_completed.reset();
    m_onLine = 0;
    return std::nullopt;
}

std::optional<Reader::PointLines::Refusal> Reader::PointLines::finish() const
{
    // A point still open at the end of the file is reported at the line where it began.
    if (m_pending > 0)
        return Refusal {m_pointLine, m_pending};
    return std::nullopt;
}

void Reader::number(std::string_view text)
{
    switch (m_pointLines.number(m_line)) {
    case PointLines::Verdict::Counted:
        return; // for the message at the line's end
    case PointLines::Verdict::Refused:
        fail(m_pointLines.refusal().line,
            "attesi 3 numeri, trovati " + count(m_pointLines.refusal().found));
        return;
    case PointLines::Verdict::Take:
        break;
    }
    // m_plainValue is valid only while m_plainRead is set. Words carried over a block's end or
    // needing readNumber come without it and are read here.
    double value = m_plainValue;
    if (!m_plainRead && !plainNumber(text, value)) {
        const std::optional<double> read = readNumber(text);
        if (!read)
            return;
        value = *read;
    }
    pointNumber(value, text);
}

void Reader::pointNumber(double number, std::string_view text)
{
    // With no number pending, this one is the frequency. All its checks come before take, so a
    // refused frequency is not recorded as the start of a point.
    if (m_pointLines.pending() == 0) {
        // The frequency: the checks here, the messages out of the way of the usual point.
        m_frequencyMHz = frequencyMHz(number);
        const bool first = m_file.points.empty();
        const double previous = first ? 0.0 : m_file.points.back().frequencyMHz;
        if (number < 0) {
            refuseFrequency(FrequencyFault::Negative, number, text);
            return;
        }
        // A finite number can still overflow in the conversion: 1e306 GHz times 1e3 is infinite.
        if (!std::isfinite(m_frequencyMHz)) {
            refuseFrequency(FrequencyFault::Overflow, number, text);
            return;
        }
        if (!first && m_frequencyMHz < previous) {
            refuseFrequency(FrequencyFault::Down, number, text);
            return;
        }
        // m_pointsRead includes repeated frequencies, so the declared count is compared with the
        // points as written, not with those kept.
        if (m_declaredPoints && m_pointsRead == *m_declaredPoints) {
            refuseFrequency(FrequencyFault::Undeclared, number, text);
            return;
        }
        m_repeated = !first && m_frequencyMHz == previous;
        // Kept in the file's own unit for the message about falling frequencies. It is updated
        // after the checks, so refuseFrequency still sees the previous point's number and line.
        m_previousFrequency = number;
        m_previousLine = m_line;
    }
    if (m_pointLines.take(number, m_line))
        keepPoint();
}

void Reader::refuseFrequency(FrequencyFault fault, double number, std::string_view text)
{
    switch (fault) {
    case FrequencyFault::Negative:
        fail(m_line, "la frequenza " + quote(text) + " è negativa");
        return;
    case FrequencyFault::Overflow:
        fail(m_line,
            "la frequenza " + quote(text) + " " + unitName()
                + " è fuori dall'intervallo dei numeri calcolabili");
        return;
    case FrequencyFault::Down:
        fail(m_line,
            "la frequenza " + shortestText(number) + " è minore della precedente, "
                + shortestText(m_previousFrequency) + " (riga " + count(m_previousLine)
                + "): le frequenze non possono scendere");
        return;
    case FrequencyFault::Undeclared:
        fail(m_line,
            "più punti dei " + count(m_declaredPoints.value_or(0))
                + " dichiarati in [Number of Frequencies] alla riga "
                + count(m_declaredPointsLine));
        return;
    }
}

// The point just completed, as S; a repeated frequency replaces the point before.
void Reader::keepPoint()
{
    // numbers[0] is the frequency as written; m_frequencyMHz already holds it converted. The other
    // two are read according to the format.
    const std::array<double, 3> &numbers = m_pointLines.numbers();
    const double a = numbers[1];
    const double b = numbers[2];
    // A decibel value is a ratio of amplitudes, hence the 20: -20 dB gives a magnitude of 0.1.
    const Z v = m_format == Format::RI ? Z(a, b)
        : m_format == Format::MA       ? polar(a, b)
                                       : polar(std::pow(10.0, a / 20.0), b);
    // Touchstone 1.x writes Y and Z normalised to R; 2.0 writes them in siemens and ohms.
    const bool normalised = m_version != Version::Two;
    // With R = 50, an impedance of 100 ohms is written 2 in version 1 and 100 in 2.0; both give z
    // = 2 and S = 1/3. The same load as admittance is 0.5 or 0.01, and (1 - 0.5) / (1 + 0.5) is
    // again 1/3.
    Z s = v;
    if (m_parameter == Parameter::Z) {
        const Z z = normalised ? v : v / m_referenceOhm;
        s = (z - 1.0) / (z + 1.0);
    } else if (m_parameter == Parameter::Y) {
        const Z y = normalised ? v : v * m_referenceOhm;
        s = (1.0 - y) / (1.0 + y);
    }
    // z = -1 or y = -1 divides by zero. An open circuit given as S = 1 is finite and passes.
    if (!std::isfinite(s.real()) || !std::isfinite(s.imag())) {
        fail(m_pointLines.pointLine(), "il punto non dà un coefficiente di riflessione finito");
        return;
    }
    ++m_pointsRead;
    const Point point {m_frequencyMHz, calc::fromStdComplex(s)};
    // Replacing the last point keeps the frequencies strictly increasing, as OnePort requires;
    // among repeats the last one wins.
    if (m_repeated) {
        m_file.points.back() = point;
        return;
    }
    if (m_file.points.size() == m_file.points.capacity())
        makeRoom();
    m_file.points.push_back(point);
}

// Room for the points the file will give, reserved ahead and touched only as points come: from
// [Number of Frequencies], or from the bytes left at the density of the points read since the
// last reservation. A file that keeps to its density never moves its points again, and memory
// follows the points kept.
void Reader::makeRoom()
{
    // A length of 0 means unknown, and most is then 0 too. The 2 added to it covers the rounding
    // of the division and a last point without a line end.
    std::vector<Point> &points = m_file.points;
    // No point takes fewer than 6 bytes ("1 0 0" and its line end).
    const std::size_t most = m_length > 0 ? m_length / 6 + 2 : 0;
    std::size_t wanted = 0;
    if (m_declaredPoints && points.empty()) {
        // The declared count is limited by what the file's bytes could hold: a 600-byte file
        // declaring a billion points reserves 102. With the length unknown, the limit is 65536.
        wanted = most > 0 ? std::min(*m_declaredPoints, most)
                          : std::min<std::size_t>(*m_declaredPoints, 1 << 16);
    } else if (points.size() < 1024 || m_length <= m_consumed || m_consumed <= m_roomBytes) {
        // Plain doubling where an estimate has no basis: few points, unknown length or no progress
        // in bytes. The tests above also keep the subtractions below from wrapping and the divisor
        // from being zero.
        wanted = std::max<std::size_t>(1024, points.size() * 2);
    } else {
        const double density = static_cast<double>(points.size() - m_roomPoints)
            / static_cast<double>(m_consumed - m_roomBytes);
        const double left = static_cast<double>(m_length - m_consumed);
        // If the last 1024 points took 30720 bytes, one point takes 30. With 300000 bytes left
        // that makes 10000 more, so the estimate is about 1024 + 10100 + 64 = 11188.
        const auto estimate = points.size() + static_cast<std::size_t>(density * left * 1.01) + 64;
        // Growing by at least an eighth keeps repeated moves rare when the estimate falls short.
        wanted = std::max(std::min(estimate, most), points.size() + points.size() / 8);
    }
    // These mark where the next density measurement starts, so a later estimate follows recent
    // points and not the file's header.
    m_roomPoints = points.size();
    m_roomBytes = m_consumed;
    if (wanted > points.capacity())
        points.reserve(wanted);
}

// To be called once, after the last feed: the points are moved out, and the reader is spent.
ReadResult Reader::finish()
{
    if (!m_startKnown && !m_failed)
        startBytes();
    if (!m_failed && !m_done) {
        if (m_lexer == Lexer::Keyword)
            fail(m_line, "la parola chiave " + quote(m_word) + " non è chiusa da \"]\"");
        else if (m_lexer == Lexer::Word) {
            m_lexer = Lexer::Between;
            // The file ended without a line end or blank after its last word, so the word is
            // handed over now; a number here may complete the last point.
            word(m_word);
            m_word.clear();
        }
        // A last line without a line end still needs its checks. endLine advances m_line as a line
        // end would, which the computation of lastLine below relies on.
        if (!m_failed && m_lineKind != LineKind::Fresh)
            endLine();
    }
    // The last line that holds anything, for the messages about the file as a whole.
    const std::size_t lastLine = m_line > 1 ? m_line - 1 : 1;
    if (!m_failed && m_bytes == 0)
        fail(1, "il file è vuoto");
    // Comes before the comparison with the declared count, so a point cut short is reported as
    // such and not as a missing point.
    if (const auto refusal = m_pointLines.finish(); !m_failed && refusal)
        fail(refusal->line, "attesi 3 numeri, trovati " + count(refusal->found));
    if (!m_failed && m_version == Version::Two) {
        // The data end at [End] or at the file's end: complete when they are the points declared.
        if (m_section == Section::Header || m_section == Section::Information)
            fail(lastLine, "manca [Network Data]: il file non ha dati");
        else if (m_declaredPoints && m_pointsRead != *m_declaredPoints)
            fail(m_declaredPointsLine,
                "[Number of Frequencies] dichiara " + count(*m_declaredPoints)
                    + " punti, il file ne ha " + count(m_pointsRead));
    }
    if (!m_failed && m_file.points.empty())
        fail(lastLine, "il file non contiene alcun punto");
    if (m_failed)
        return {std::nullopt, m_message};
    m_file.referenceOhm = m_referenceOhm;
    return {std::move(m_file), {}};
}

// Takes an errno value and gives the text without the file's name, which the caller puts in front.
std::string fileErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "il file non si può aprire: non esiste";
    case EISDIR:
        return "il file non si può aprire: è una cartella";
    case ENOTDIR:
        return "il file non si può aprire: una parte del percorso non è una cartella";
    case EACCES:
    case EPERM:
        return "il file non si può aprire: permesso di lettura negato";
    case ENAMETOOLONG:
        return "il file non si può aprire: il nome è troppo lungo";
    case ELOOP:
        return "il file non si può aprire: troppi collegamenti simbolici nel percorso";
    case EMFILE:
    case ENFILE:
        return "il file non si può aprire: troppi file aperti";
    case EIO:
        return "il file non si può leggere: errore del dispositivo";
    default:
        return "il file non si può leggere: errore di sistema " + std::to_string(error);
    }
}

ReadResult parse(std::string_view name, std::string_view bytes)
{
    Reader reader {std::string(name), bytes.size()};
    // The returned flag can be ignored, as there is nothing more to feed and finish reports any
    // failure.
    reader.feed(bytes);
    return reader.finish();
}

ReadResult readFile(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const auto closer = [](std::FILE *file) { std::fclose(file); };
    errno = 0;
    const std::unique_ptr<std::FILE, decltype(closer)> file(std::fopen(path.c_str(), "rb"), closer);
    // The third field is set to true in the two returns for system errors; refusals of the content
    // come from finish, which does not set it.
    if (!file)
        return {std::nullopt, name + ": " + fileErrorText(errno), true};
    std::error_code error;
    // The size only guides the reservations, so a failure here is not an error: 0 stands for
    // unknown.
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    Reader reader {name, error ? 0 : static_cast<std::size_t>(length)};
    std::vector<char> block(std::size_t {1} << 16);
    for (;;) {
        // Cleared before each read, so a value found after the loop comes from the last one. fread
        // need not set errno, in which case EIO is reported below.
        errno = 0;
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        // Zero bytes means the end of the file or an error. ferror tells them apart after the
        // loop, before finish could take a broken read for a complete file.
        if (got == 0)
            break;
        if (!reader.feed({block.data(), got}))
            break;
    }
    // A folder opens, but its first read fails.
    if (std::ferror(file.get()) != 0)
        return {std::nullopt, name + ": " + fileErrorText(errno != 0 ? errno : EIO), true};
    return reader.finish();
}

} // namespace velunor::touchstone
