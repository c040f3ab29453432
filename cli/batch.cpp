// velunor-calc --batch: the files are read in pieces of whole lines (cli/batch_input.h), the
// lines are gathered into blocks of about the same work, each block's rows are made on one of
// the threads, and the rows are written in the order of the blocks. With one job the same
// blocks are made and written by the main thread alone, so the output never depends on the
// number of jobs.

#include "cli/batch.h"

#include "cli/batch_input.h"
#include "report/build_report.h"
#include "report/design_report.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velunor::cli {

namespace {

constexpr std::string_view program = "velunor-calc";

// A block's buffers grown by a long line are not kept for the next block.
constexpr std::size_t keptCapacity = 16 * readSize;

// The work of a block, in rows of the circuit as shown: about that of one read of such rows.
constexpr double blockWork = 2000;

bool writeOut(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The lines of a block: a block of the circuit as shown is a read's lines; a row of parts from
// a series, with their Q or pairs, costs a few rows of those, and one with drawn builds costs
// a little for every build (10000 builds about a thousand rows), so that the blocks of a costly
// build are a few lines each, or one, and every thread gets its share of even a short file.
std::size_t linesPerBlock(const calc::BuildOptions &build)
{
    if (build.ideal())
        return std::numeric_limits<std::size_t>::max();
    double rowWork = 8;
    if (build.drawsBuilds())
        rowWork += build.builds / 8.0;
    return std::max<std::size_t>(1, static_cast<std::size_t>(blockWork / rowWork));
}

// A block of whole lines and, once made, its rows.
struct Block
{
    std::string lines;
    std::string rows;
    std::size_t designLines = 0; ///< the lines that gave a row
    std::size_t refusedLines = 0; ///< of those, the lines refused or at a limit
    bool done = false;
};

// Makes the rows of the block, with the columns of the real build `build`.
void makeRows(Block &block, const calc::BuildOptions &build)
{
    std::string_view data = block.lines;
    // A row is about seven times as long as its line; a long line is mostly echoed in its row.
    block.rows.reserve(std::min(8 * data.size(), data.size() + 8 * readSize));
    while (!data.empty()) {
        const std::size_t newline = data.find('\n');
        std::string_view line = data.substr(0, newline);
        data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        ++block.designLines;
        if (!report::appendBatchRow(block.rows, line, build))
            ++block.refusedLines;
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
        return submit(std::move(block));
    }

    // The same with the lines' own buffer, which the block takes.
    bool submit(std::string &&lines)
    {
        std::unique_ptr<Block> block = spareBlock();
        block->lines = std::move(lines);
        return submit(std::move(block));
    }

    // Writes every block still queued; false after a write error.
    bool finish() { return writeReady(0); }

    /// The lines written so far that gave a row, and those of them refused or at a limit.
    std::size_t designLines() const { return m_designLines; }
    std::size_t refusedLines() const { return m_refusedLines; }

private:
    bool submit(std::unique_ptr<Block> block)
    {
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

    // A written block is kept for its buffers: allocating them afresh for every block costs page
    // faults, which the threads would wait on one another for.
    std::unique_ptr<Block> spareBlock()
    {
        if (m_spare.empty())
            return std::make_unique<Block>();
        std::unique_ptr<Block> block = std::move(m_spare.back());
        m_spare.pop_back();
        block->rows.clear();
        block->designLines = 0;
        block->refusedLines = 0;
        block->done = false;
        return block;
    }

    bool writeBlock(std::unique_ptr<Block> block)
    {
        m_designLines += block->designLines;
        m_refusedLines += block->refusedLines;
        m_written = m_written && writeOut(block->rows);
        if (block->lines.capacity() <= keptCapacity && block->rows.capacity() <= 8 * keptCapacity)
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
    std::size_t m_designLines = 0;
    std::size_t m_refusedLines = 0;
    bool m_written = true;
};

enum class ReadEnd { Read, ReadError, WriteError };

// Reads one file to its end and hands its lines to the pipeline in blocks of at most
// `blockLines` whole lines.
ReadEnd readSource(BatchSource &source, Pipeline &pipeline, std::size_t blockLines)
{
    LineReader reader(source);
    for (;;) {
        std::string_view lines;
        const LineReader::Status status = reader.next(lines);
        if (status == LineReader::Status::End)
            return ReadEnd::Read;
        if (status == LineReader::Status::Failed)
            return ReadEnd::ReadError;
        const std::size_t piece = lines.size();
        while (!lines.empty()) {
            std::size_t cut = lines.size();
            // A piece holds fewer lines than bytes: only a piece that may hold more lines than
            // a block is counted through.
            if (blockLines < lines.size()) {
                std::size_t at = 0;
                for (std::size_t counted = 0; counted < blockLines && at < lines.size();
                     ++counted) {
                    const void *end = std::memchr(lines.data() + at, '\n', lines.size() - at);
                    at = end == nullptr
                        ? lines.size()
                        : std::size_t(static_cast<const char *>(end) - lines.data()) + 1;
                }
                cut = at;
            }
            bool submitted = false;
            // A long piece that is one block moves into it whole rather than be copied.
            if (cut == lines.size() && lines.size() == piece && piece > keptCapacity) {
                std::string whole;
                reader.takeLines(whole);
                submitted = pipeline.submit(std::move(whole));
            } else {
                submitted = pipeline.submit(lines.substr(0, cut));
            }
            if (!submitted)
                return ReadEnd::WriteError;
            lines.remove_prefix(cut);
        }
    }
}

// "3 righe rifiutate su 10000" on standard error.
void printRefusedCount(std::size_t refused, std::size_t lines)
{
    const std::string line = std::string(program) + ": " + std::to_string(refused)
        + (refused == 1 ? " riga rifiutata su " : " righe rifiutate su ") + std::to_string(lines)
        + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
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
    std::vector<BatchSource> sources;
    bool standardInputTaken = false;
    for (const std::string_view file : files.empty() ? standardInput : files) {
        // Standard input named again is already at its end.
        if (file == "-" && standardInputTaken)
            continue;
        std::optional<BatchSource> source = checkBatchSource(file);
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
    const std::size_t blockLines = linesPerBlock(build);
    for (BatchSource &source : sources) {
        const ReadEnd end = readSource(source, pipeline, blockLines);
        if (end == ReadEnd::WriteError)
            return writeError();
        if (end == ReadEnd::ReadError) {
            pipeline.finish();
            return BatchStatus::Failed;
        }
    }
    if (!pipeline.finish() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return writeError();
    if (pipeline.refusedLines() == 0)
        return BatchStatus::AllDesigned;
    printRefusedCount(pipeline.refusedLines(), pipeline.designLines());
    return BatchStatus::SomeRefused;
}

} // namespace velunor::cli
