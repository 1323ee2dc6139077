// Sending the standard output and error streams to log files when the
// program does not run verbose. The redirection happens at the level of the
// file descriptors, so it catches printf, std::cout and std::cerr as well as
// whatever libraries and child processes write.
#pragma once

#include <filesystem>

namespace vexa {

// Sends standard output to "stdoutlog.log" and standard error to
// "stderrlog.log" in the log directory, appending. Answers whether both
// could be opened; a stream whose file cannot be opened is noted in
// "error.log" in the working directory and silenced.
bool redirectStandardStreams();
bool redirectStandardStreams(const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile);

}  // namespace vexa
