#include "cli/batch_input.h"

#include "touchstone/reader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace velunor::cli {

namespace {

constexpr std::string_view program = "velunor-calc";
constexpr std::string_view standardInputName = "standard input";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The input's own column names: the first five of the output header.
constexpr std::string_view inputColumns = "re_zs\tim_zs\tre_zl\tim_zl\tf";

// A buffer grown by a long line is given back once the line has gone.
constexpr std::size_t keptCapacity = 16 * readSize;

// Why the file cannot be read, in the words of every mode that reads files.
std::string readErrorText(int error)
{
    return touchstone::fileErrorText(error);
}

// Reads up to size bytes; the count, short only at the end or after an error (ferror, errno).
std::size_t readSome(std::FILE *file, char *data, std::size_t size)
{
    errno = 0;
    return std::fread(data, 1, size, file);
}

void closeSource(BatchSource &source)
{
    if (source.file != nullptr && source.file != stdin)
        std::fclose(source.file);
    source.file = nullptr;
}

// The line from `start` to its line end or to `end`, without the line end.
std::string_view lineAt(std::string_view data, std::size_t start)
{
    std::string_view line = data.substr(start, data.find('\n', start) - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

void printBatchError(std::string_view name, std::string_view what)
{
    const std::string line
        = std::string(program) + ": " + std::string(name) + ": " + std::string(what) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::optional<BatchSource> checkBatchSource(std::string_view name)
{
    BatchSource source;
    const bool standardInput = name == "-";
    source.name = standardInput ? standardInputName : name;
    if (standardInput) {
        source.file = stdin;
    } else {
        errno = 0;
        source.file = std::fopen(source.name.c_str(), "rb");
        if (source.file == nullptr) {
            printBatchError(source.name, readErrorText(errno));
            return std::nullopt;
        }
    }
    std::error_code error;
    const bool regular = !standardInput && std::filesystem::is_regular_file(source.name, error);
    source.start.resize(regular ? 1 : readSize);
    const std::size_t got = readSome(source.file, source.start.data(), source.start.size());
    if (got < source.start.size() && std::ferror(source.file) != 0) {
        printBatchError(source.name, readErrorText(errno));
        closeSource(source);
        return std::nullopt;
    }
    source.start.resize(got);
    source.ended = got < readSize && !regular;
    if (regular) {
        closeSource(source);
        source.path = source.name;
        source.start.clear();
    }
    return source;
}

LineReader::LineReader(BatchSource &source)
    : m_source(source)
{
    if (!source.path.empty()) {
        errno = 0;
        source.file = std::fopen(source.path.c_str(), "rb");
        if (source.file == nullptr) {
            printBatchError(source.name, readErrorText(errno));
            m_failed = true;
        }
    }
    m_data = std::move(source.start);
}

LineReader::~LineReader()
{
    closeSource(m_source);
}

bool LineReader::readMore()
{
    // A terminal would wait for more after its end: a stream at its end is not read again.
    if (m_source.ended) {
        m_ended = true;
        return true;
    }
    const std::size_t kept = m_data.size();
    m_data.resize(kept + readSize);
    const std::size_t got = readSome(m_source.file, m_data.data() + kept, readSize);
    if (got < readSize && std::ferror(m_source.file) != 0) {
        printBatchError(m_source.name, readErrorText(errno));
        m_failed = true;
        return false;
    }
    m_data.resize(kept + got);
    m_ended = got < readSize;
    return true;
}

// Drops the header from the lines before `end`, where the first line that is neither empty nor
// a comment spells the input columns; once that line is found, no other is looked for.
void LineReader::dropHeader(std::size_t end)
{
    const std::string_view lines(m_data.data(), end);
    for (std::size_t start = 0; start < end;) {
        const std::string_view line = lineAt(lines, start);
        const std::size_t following = std::min(lines.find('\n', start), end - 1) + 1;
        if (line.empty() || line.front() == '#') {
            start = following;
            continue;
        }
        m_lookingForHeader = false;
        if (line == inputColumns)
            m_data.erase(start, following - start);
        return;
    }
}

void LineReader::takeLines(std::string &lines)
{
    std::string rest(m_data, m_handedOut);
    lines.swap(m_data);
    lines.resize(m_handedOut);
    m_data = std::move(rest);
    m_handedOut = 0;
}

LineReader::Status LineReader::next(std::string_view &lines)
{
    if (m_failed)
        return Status::Failed;
    // What follows the lines handed out last time is a cut line: no line end in it.
    m_data.erase(0, m_handedOut);
    m_handedOut = 0;
    m_scanned = m_data.size();
    if (m_data.capacity() > keptCapacity && m_data.size() <= readSize)
        m_data.shrink_to_fit();
    for (;;) {
        if (!m_ended && !readMore())
            return Status::Failed;
        if (m_atStart) {
            if (m_data.size() < byteOrderMark.size() && !m_ended)
                continue;
            if (std::string_view(m_data).starts_with(byteOrderMark))
                m_data.erase(0, byteOrderMark.size());
            m_atStart = false;
            m_scanned = 0;
        }
        // The lines up to the last line end go out; a cut line waits for the next read. Only
        // the bytes not searched before are searched.
        std::size_t end = m_data.size();
        if (!m_ended) {
            const std::size_t from = m_scanned;
            const std::size_t last = std::string_view(m_data).substr(from).rfind('\n');
            m_scanned = m_data.size();
            if (last == std::string_view::npos)
                continue;
            end = from + last + 1;
        }
        if (m_lookingForHeader) {
            const std::size_t before = m_data.size();
            dropHeader(end);
            end -= before - m_data.size();
            m_scanned -= before - m_data.size();
        }
        if (end == 0) {
            if (m_ended)
                return Status::End;
            continue;
        }
        m_handedOut = end;
        lines = std::string_view(m_data.data(), end);
        return Status::Lines;
    }
}

} // namespace velunor::cli
