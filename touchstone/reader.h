#pragma once

#include "touchstone/one_port.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velunor::touchstone {

/// A file read, or the Italian message that says why it is refused, naming the file and the
/// line ("antenna.s1p: riga 12: attesi 3 numeri, trovati 2").
struct ReadResult
{
    std::optional<OnePort> file;
    std::string message; ///< when file is absent
    bool unreadable = false; ///< the file could not be opened or read, whatever it holds
};

/// The longest word (a number, an option, a keyword) the reader takes, in bytes: no number
/// needs more, and a longer one is refused rather than held.
inline constexpr std::size_t longestWord = 256;

/// Reads a one-port Touchstone file block by block, keeping only the points and the word it is
/// in the middle of: memory follows the number of points, never the length of a line.
///
/// Touchstone 1.x: the option line "# GHz S MA R 50" in any order and case, with those
/// defaults for what it leaves out (only the first option line counts); S, Y or Z (Y and Z
/// normalised to R); RI, MA or DB. Touchstone 2.0: [Version] 2.0, [Number of Ports] 1,
/// [Number of Frequencies] (checked), [Reference], [Network Data], [End]; Y and Z in siemens and
/// ohms; other keywords read and ignored; a file whose data are complete may end without [End],
/// but no number may follow [End]. Comments from "!" to the line's end pass in any 8-bit
/// encoding; a UTF-8 byte order mark, blank lines and CRLF line ends are accepted; a point's
/// three numbers may be split over lines, but one line holds at most one point. Frequencies never
/// go down; where one is repeated (two segments of a sweep meeting) the later point is kept.
class Reader
{
public:
    /// name: the file's name as the messages give it; a name ending in ".s2p", ".y3p" ... says
    /// how many ports a Touchstone 1.x file has. bytes: the file's length when it is known, to
    /// make room for its points once their density is seen (0 when unknown).
    explicit Reader(std::string name, std::size_t bytes = 0);

    /// Reads the next block of the file. False once the file is refused: later blocks cannot
    /// change the result and need not be read.
    bool feed(std::string_view block);

    /// The file after its last block.
    ReadResult finish();

private:
    enum class Version { Unknown, One, Two };
    enum class Section { Header, Information, Data, Noise, Ended };
    enum class LineKind { Fresh, Data, Option, Keyword, Skipped };
    enum class Lexer { Between, Word, Keyword, Comment, Skip };
    enum class Parameter { S, Y, Z };
    enum class Format { RI, MA, DB };

    /// The rule of one point per line: a point's three numbers may be split over lines, but a
    /// line holds at most one point. It sees every number of the data and every line's end.
    class PointLines
    {
    public:
        /// A line and the count of numbers that the message "attesi 3 numeri, trovati N" gives.
        struct Refusal
        {
            std::size_t line;
            std::size_t found;
        };
        enum class Verdict { Take, Counted, Refused };

        /// A number on `line`: Take it into the point, only count it (the line already holds
        /// more than a point; the refusal comes at its end), or Refused (refusal()).
        Verdict number(std::size_t line);
        /// Takes the number; true when it completes a point.
        bool take(double value, std::size_t line);
        /// At a line's end: the refusal of a line holding more than one point.
        std::optional<Refusal> endLine(std::size_t line);
        /// At the file's end: the refusal of a point left short.
        std::optional<Refusal> finish() const;

        std::size_t pending() const { return m_pending; }
        const std::array<double, 3> &numbers() const { return m_numbers; }
        std::size_t pointLine() const { return m_pointLine; }
        const Refusal &refusal() const { return m_refusal; }

    private:
        std::array<double, 3> m_numbers {};
        std::size_t m_pending = 0; ///< numbers of the point being read
        std::size_t m_pointLine = 0; ///< the line it began on
        std::size_t m_carried = 0; ///< its numbers on lines before this one
        /// The point completed on this line: the line it began on and its numbers before it.
        std::optional<Refusal> m_completed;
        std::size_t m_onLine = 0; ///< numbers on this line
        bool m_overfull = false; ///< this line holds more numbers than a point: count them all
        Refusal m_refusal {};
    };

    void lex(std::string_view bytes, std::size_t offset);
    void startOptionLine();
    void endLine();
    void word(std::string_view text);
    void keyword(std::string_view text);
    void keywordArgument(std::string_view text);
    void optionWord(std::string_view text);
    bool firstOfItsKind(std::size_t kind, std::string_view text);
    void number(std::string_view text);
    void pointNumber(double number, std::string_view text);
    enum class FrequencyFault { Negative, Overflow, Down, Undeclared };
    void refuseFrequency(FrequencyFault fault, double number, std::string_view text);
    void keepPoint();
    void makeRoom();
    void startBytes();
    double frequencyMHz(double number) const;
    const char *unitName() const;
    void fail(std::size_t line, const std::string &message);
    std::optional<double> readNumber(std::string_view text);

    std::string m_name;
    bool m_failed = false;
    std::string m_message;
    std::string m_start; ///< the first bytes, until the byte order mark is known
    bool m_startKnown = false;
    std::size_t m_bytes = 0; ///< the bytes fed so far
    std::size_t m_length = 0; ///< the file's length, 0 when unknown
    std::size_t m_consumed = 0; ///< the bytes lexed up to the word being read
    std::size_t m_roomPoints = 0; ///< the points when room was last made
    std::size_t m_roomBytes = 0; ///< the bytes consumed then

    std::size_t m_line = 1;
    Lexer m_lexer = Lexer::Between;
    std::string m_word; ///< a word or keyword that a block's end has cut
    bool m_plainRead = false; ///< the word being read is a plain number, read by the lexer
    double m_plainValue = 0.0; ///< its value
    LineKind m_lineKind = LineKind::Fresh;

    Version m_version = Version::Unknown;
    Section m_section = Section::Header;
    bool m_optionSeen = false;
    bool m_referenceNext = false; ///< the option line's "R" waits for its number
    /// Which of unit, parameter, format and R the option line has given, in that order.
    std::array<bool, 4> m_optionGiven {};
    std::size_t m_portsFromName = 1;
    std::optional<std::size_t> m_ports;
    std::optional<std::size_t> m_declaredPoints;
    std::size_t m_declaredPointsLine = 0;
    std::string m_keyword; ///< the keyword whose arguments follow, lower case
    std::size_t m_keywordArguments = 0;
    bool m_referenceWanted = false; ///< [Reference] waits for its number, maybe on a later line
    std::size_t m_endLine = 0; ///< the line of [End] after the data, 0 before it

    // A frequency in MHz is the file's number times m_unitScale (MHz, GHz), or divided by it
    // (Hz, kHz): one correctly rounded operation either way.
    double m_unitScale = 1000.0;
    bool m_unitDivides = false;
    Parameter m_parameter = Parameter::S;
    Format m_format = Format::MA;
    double m_referenceOhm = 50.0;
    bool m_referenceFromKeyword = false; ///< [Reference] outranks the option line's R
    bool m_done = false; ///< [End] before any data: the rest of the file is not looked at

    PointLines m_pointLines;
    std::size_t m_pointsRead = 0; ///< as the file writes them, a repeated frequency too
    double m_frequencyMHz = 0.0; ///< of the point being read
    bool m_repeated = false; ///< the point being read repeats the last point's frequency
    std::size_t m_previousLine = 0;
    double m_previousFrequency = 0.0; ///< in the file's unit, as written

    OnePort m_file;
};

/// Why a file the user named cannot be opened or read, from the error number the system gave
/// ("il file non si può aprire: non esiste"): the one wording of every mode that reads files.
std::string fileErrorText(int error);

/// Reads a whole file held in memory.
ReadResult parse(std::string_view name, std::string_view bytes);

/// Reads a file from a path in blocks of 64 KiB; the messages name its file name (without the
/// folders). A file that cannot be opened or read gets its message too, as fileErrorText gives
/// it.
ReadResult readFile(const std::filesystem::path &path);

} // namespace velunor::touchstone
