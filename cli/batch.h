#pragma once

#include "calc/real_build.h"

#include <string_view>
#include <vector>

namespace velunor::cli {

/// The exit status of `velunor-calc --batch`.
enum class BatchStatus {
    AllDesigned = 0, ///< every design line gave a design
    SomeRefused = 1, ///< a line was refused or reached a limit; every row is still written, and
                     ///< standard error says how many ("3 righe rifiutate su 10000")
    Failed = 2, ///< a file could not be read or standard output not written (message on stderr)
};

/// Runs `velunor-calc --batch` over the files in order ("-", or no file at all: standard input)
/// with `jobs` threads (at least 1), writing the header and one row per design line on standard
/// output, in the order of the lines; with a real build that is not ideal, each row adds the
/// build's columns.
///
/// Every file is opened and its first bytes read before anything is written, so a missing file,
/// a folder or an unreadable file gives status 2 and an empty standard output. Empty lines and
/// lines starting with "#" give no row; a byte order mark at the start of a file is ignored, and
/// the first other line of a file is a header, not a design, when it spells the five input
/// column names (cli/batch_input.h reads them). The lines go to the threads in blocks of about
/// the same work, fewer lines a block the costlier a row of the build is. Memory stays bounded:
/// at most a few blocks per thread are in flight, and a long line is held once with its row.
BatchStatus runBatch(const std::vector<std::string_view> &files, unsigned jobs,
    const calc::BuildOptions &build = {});

/// The number of processors, at least 1: the default of --jobs.
unsigned availableProcessors();

} // namespace velunor::cli
