// velunor-calc --batch: the files are read in blocks of whole lines, each block's rows are made
// on one of the threads, and the rows are written in the order of the blocks. With one job the
// same blocks are made and written by the main thread alone, so the output never depends on the
// number of jobs.

#include "cli/batch.h"

#include "report/build_report.h"
#include "report/design_report.h"
#include "touchstone/reader.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velunor::cli {

namespace {

constexpr std::string_view program = "velunor-calc";
constexpr std::string_view standardInputName = "standard input";

// The size of a read; a block of lines is about this long too, about 2,000 designs.
constexpr std::size_t blockSize = 1 << 16;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The input's own column names: the first five of the output header.
constexpr std::string_view inputColumns = "re_zs\tim_zs\tre_zl\tim_zl\tf";

void printError(std::string_view name, std::string_view what)
{
    const std::string line
        = std::string(program) + ": " + std::string(name) + ": " + std::string(what) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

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

bool writeOut(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// One file of designs, checked before the first row is written. A regular file is opened again
// when its turn comes, so that any number of files can be named; standard input and other
// streams cannot be read twice and keep their first block.
struct Source
{
    std::string name;
    std::string path; ///< empty for an open stream
    std::FILE *file = nullptr; ///< the open stream
    std::string start; ///< the first bytes of a stream
    bool ended = false; ///< a stream that was already at its end
};

void closeSource(Source &source)
{
    if (source.file != nullptr && source.file != stdin)
        std::fclose(source.file);
    source.file = nullptr;
}

// Opens the file (or takes standard input) and reads its first bytes; an error is reported.
// Reading, not only opening, is what finds a folder: it opens, but its first read fails.
std::optional<Source> checkSource(std::string_view name)
{
    Source source;
    const bool standardInput = name == "-";
    source.name = standardInput ? standardInputName : name;
    if (standardInput) {
        source.file = stdin;
    } else {
        errno = 0;
        source.file = std::fopen(source.name.c_str(), "rb");
        if (source.file == nullptr) {
            printError(source.name, readErrorText(errno));
            return std::nullopt;
        }
    }
    std::error_code error;
    const bool regular = !standardInput && std::filesystem::is_regular_file(source.name, error);
    source.start.resize(regular ? 1 : blockSize);
    const std::size_t got = readSome(source.file, source.start.data(), source.start.size());
    if (got < source.start.size() && std::ferror(source.file) != 0) {
        printError(source.name, readErrorText(errno));
        closeSource(source);
        return std::nullopt;
    }
    source.start.resize(got);
    source.ended = got < blockSize && !regular;
    if (regular) {
        closeSource(source);
        source.path = source.name;
        source.start.clear();
    }
    return source;
}

// A block of whole lines and, once made, its rows.
struct Block
{
    std::string lines;
    std::string rows;
    bool refused = false; ///< a line was refused or reached a limit
    bool done = false;
};

// Makes the rows of the block, with the columns of the real build `build`.
void makeRows(Block &block, const calc::BuildOptions &build)
{
    std::string_view data = block.lines;
    // A row is about seven times as long as its line.
    block.rows.reserve(8 * data.size());
    while (!data.empty()) {
        const std::size_t newline = data.find('\n');
        std::string_view line = data.substr(0, newline);
        data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (!report::appendBatchRow(block.rows, line, build))
            block.refused = true;
    }
}

// Makes the rows of the blocks on worker threads and writes them in order. A block waits in the
// queue from its reading to its writing; the queue holds at most two blocks per worker, which
// bounds the memory.
class Pipeline
{
public:
    Pipeline(unsigned workers, const calc::BuildOptions &build)
        : m_limit(2 * std::size_t(workers))
        , m_build(&build)
    {
        for (unsigned i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    ~Pipeline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
    }

    // Queues a block of lines, or makes and writes its rows at once without workers; false after
    // a write error.
    bool submit(std::string_view lines)
    {
        std::unique_ptr<Block> block = spareBlock();
        block->lines.assign(lines);
        if (m_workers.empty()) {
            makeRows(*block, *m_build);
            return writeBlock(std::move(block));
        }
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(block));
        }
        m_work.notify_one();
        return writeReady(m_limit);
    }

    // Writes every block still queued; false after a write error.
    bool finish() { return writeReady(0); }

    bool refused() const { return m_refused; }

private:
    // A written block is kept for its buffers: allocating them afresh for every block costs page
    // faults, which the threads would wait on one another for.
    std::unique_ptr<Block> spareBlock()
    {
        if (m_spare.empty())
            return std::make_unique<Block>();
        std::unique_ptr<Block> block = std::move(m_spare.back());
        m_spare.pop_back();
        block->rows.clear();
        block->refused = false;
        block->done = false;
        return block;
    }

    bool writeBlock(std::unique_ptr<Block> block)
    {
        m_refused = m_refused || block->refused;
        m_written = m_written && writeOut(block->rows);
        m_spare.push_back(std::move(block));
        return m_written;
    }

    // Writes the made blocks at the front of the queue, waiting for the front one while more
    // than `keep` are queued.
    bool writeReady(std::size_t keep)
    {
        for (;;) {
            std::unique_ptr<Block> front;
            {
                std::unique_lock lock(m_mutex);
                if (m_queue.empty())
                    return m_written;
                if (m_queue.size() <= keep && !m_queue.front()->done)
                    return m_written;
                m_done.wait(lock, [this] { return m_queue.front()->done; });
                front = std::move(m_queue.front());
                m_queue.pop_front();
                ++m_firstIndex;
            }
            if (!writeBlock(std::move(front)))
                return false;
        }
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(
                lock, [this] { return m_stopping || m_nextIndex < m_firstIndex + m_queue.size(); });
            if (m_nextIndex == m_firstIndex + m_queue.size())
                return; // stopping, and nothing left to make
            Block *block = m_queue[m_nextIndex - m_firstIndex].get();
            ++m_nextIndex;
            lock.unlock();
            makeRows(*block, *m_build);
            lock.lock();
            block->done = true;
            m_done.notify_one();
        }
    }

    const std::size_t m_limit;
    const calc::BuildOptions *m_build;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work; ///< a block is queued, or the workers stop
    std::condition_variable m_done; ///< a block's rows are made
    std::deque<std::unique_ptr<Block>> m_queue;
    std::vector<std::unique_ptr<Block>> m_spare; ///< written blocks, only for the main thread
    std::size_t m_firstIndex = 0; ///< the number of blocks written so far
    std::size_t m_nextIndex = 0; ///< the first block no worker has taken yet
    bool m_stopping = false;
    bool m_refused = false;
    bool m_written = true;
};

// Drops the header from the start of a file's lines: the first line that is neither empty nor a
// comment is one when it spells the input columns. False once that line has been seen.
bool dropHeader(std::string &lines)
{
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t newline = lines.find('\n', start);
        const std::size_t end = newline == std::string::npos ? lines.size() : newline;
        std::string_view line(lines.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') {
            start = end + 1;
            continue;
        }
        if (line == inputColumns)
            lines.erase(start, end + (newline == std::string::npos ? 0 : 1) - start);
        return false;
    }
    return true;
}

enum class ReadEnd { Read, ReadError, WriteError };

// Reads one file to its end and hands its lines to the pipeline in blocks of whole lines.
ReadEnd readSource(Source &source, Pipeline &pipeline)
{
    if (!source.path.empty()) {
        errno = 0;
        source.file = std::fopen(source.path.c_str(), "rb");
        if (source.file == nullptr) {
            printError(source.name, readErrorText(errno));
            return ReadEnd::ReadError;
        }
    }
    std::string data = std::move(source.start);
    bool atStart = true;
    bool lookingForHeader = true;
    bool ended = false;
    ReadEnd end = ReadEnd::Read;
    while (!ended) {
        const std::size_t kept = data.size();
        data.resize(kept + blockSize);
        // A terminal would wait for more after its end: a stream at its end is not read again.
        const std::size_t got
            = source.ended ? 0 : readSome(source.file, data.data() + kept, blockSize);
        if (got < blockSize && std::ferror(source.file) != 0) {
            printError(source.name, readErrorText(errno));
            end = ReadEnd::ReadError;
            break;
        }
        data.resize(kept + got);
        ended = got < blockSize;
        if (atStart && (data.size() >= byteOrderMark.size() || ended)) {
            if (data.starts_with(byteOrderMark))
                data.erase(0, byteOrderMark.size());
            atStart = false;
        }
        // The lines up to the last line end go on; a cut line waits for the next read.
        if (atStart || data.empty())
            continue;
        const std::size_t last = ended ? data.size() : data.rfind('\n');
        if (last == std::string::npos)
            continue;
        const std::size_t length = ended ? last : last + 1;
        std::string_view lines(data.data(), length);
        if (lookingForHeader) {
            std::string first(lines);
            lookingForHeader = dropHeader(first);
            data.replace(0, length, first);
            lines = std::string_view(data.data(), first.size());
        }
        const bool submitted = pipeline.submit(lines);
        data.erase(0, lines.size());
        if (!submitted) {
            end = ReadEnd::WriteError;
            break;
        }
    }
    closeSource(source);
    return end;
}

} // namespace

unsigned availableProcessors()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

BatchStatus runBatch(
    const std::vector<std::string_view> &files, unsigned jobs, const calc::BuildOptions &build)
{
    const std::vector<std::string_view> standardInput {"-"};
    std::vector<Source> sources;
    bool standardInputTaken = false;
    for (const std::string_view file : files.empty() ? standardInput : files) {
        // Standard input named again is already at its end.
        if (file == "-" && standardInputTaken)
            continue;
        std::optional<Source> source = checkSource(file);
        if (!source)
            return BatchStatus::Failed;
        standardInputTaken = standardInputTaken || file == "-";
        sources.push_back(std::move(*source));
    }

    const auto writeError = [] {
        const std::string line
            = std::string(program) + ": errore di scrittura sullo standard output\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return BatchStatus::Failed;
    };
    if (!writeOut(report::batchHeader(build)))
        return writeError();
    // The main thread reads and writes; with one job it makes the rows too.
    Pipeline pipeline(jobs > 1 ? jobs : 0, build);
    for (Source &source : sources) {
        const ReadEnd end = readSource(source, pipeline);
        if (end == ReadEnd::WriteError)
            return writeError();
        if (end == ReadEnd::ReadError) {
            pipeline.finish();
            return BatchStatus::Failed;
        }
    }
    if (!pipeline.finish() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return writeError();
    return pipeline.refused() ? BatchStatus::SomeRefused : BatchStatus::AllDesigned;
}

} // namespace velunor::cli
