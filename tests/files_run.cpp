#include "files_run.h"

#include "support/run_program.h"

namespace kestran::testing {

FilesRun runFiles(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
  ProgramOptions options;
  options.directory = directory;
  options.arguments = arguments;
  options.binary = KESTRAN_FILES_BINARY;
  const ProgramRun run = runProgram("", options);
  return {run.status, run.output, run.errors};
}

}  // namespace kestran::testing
