#pragma once
// The reading of velunor-calc --batch: the files of designs checked before anything is written,
// then each read in pieces of whole lines, apart from how the lines are shared out as work.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace velunor::cli {

/// The size of one read.
inline constexpr std::size_t readSize = 1 << 16;

/// One file of designs, checked before the first row is written. A regular file is opened again
/// when its turn comes, so that any number of files can be named; standard input and other
/// streams cannot be read twice and keep their first bytes.
struct BatchSource
{
    std::string name; ///< as messages name it: the path, or "standard input"
    std::string path; ///< empty for a stream, which stays open
    std::FILE *file = nullptr; ///< the open stream
    std::string start; ///< the first bytes of a stream
    bool ended = false; ///< a stream that was already at its end
};

/// Opens the file ("-" is standard input) and reads its first bytes; nothing where it cannot be
/// read, after its message on standard error ("velunor-calc: NAME: il file non esiste").
/// Reading, not only opening, is what finds a folder: it opens, but its first read fails.
std::optional<BatchSource> checkBatchSource(std::string_view name);

/// Prints "velunor-calc: NAME: WHAT" on standard error.
void printBatchError(std::string_view name, std::string_view what);

/// Reads one file of designs to its end in pieces of whole lines. A byte order mark at the start
/// is dropped, and so is the first line that is neither empty nor a comment when it spells the
/// five input column names; a line cut by a read waits for the rest of it, and the last line
/// of the file needs no line end. Each byte is looked at once, so a line of any length costs
/// time in proportion to it; memory holds the longest line and one read.
class LineReader
{
public:
    /// Takes the source, opening a regular file again; a file that cannot be opened now is
    /// reported and gives Status::Failed at the first next().
    explicit LineReader(BatchSource &source);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    enum class Status {
        Lines, ///< `lines` holds one or more whole lines
        End, ///< the file is read to its end
        Failed, ///< a read failed, reported on standard error
    };

    /// The next piece: whole lines, each with its line end but perhaps the file's last one.
    /// `lines` stays valid until the next call.
    Status next(std::string_view &lines);

    /// Moves the lines of the last next() into `lines`, without copying them: for a long line.
    void takeLines(std::string &lines);

private:
    bool readMore();
    void dropHeader(std::size_t end);

    BatchSource &m_source;
    std::string m_data; ///< from the first byte not yet handed out: the carried line and a read
    std::size_t m_handedOut = 0; ///< the bytes at the front of m_data handed out last time
    std::size_t m_scanned = 0; ///< the bytes of m_data known to hold no line end
    bool m_atStart = true; ///< a byte order mark may still come
    bool m_lookingForHeader = true;
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace velunor::cli
