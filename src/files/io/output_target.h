#pragma once
// What the name given to -o stands for: a file, made or replaced whole; a node that is written in
// place as a shell's ">" writes it (a device, a FIFO, a socket); or a descriptor this command was
// given open (/dev/stdout, /dev/fd/N, /proc/self/fd/N), written as it stands.
#include <sys/stat.h>

#include <string>

namespace kestran::files {

struct OutputTarget {
  enum class Kind {
    File,        // `path`: a regular file, or none yet; its links followed
    Node,        // `path`: written in place, never replaced
    Descriptor,  // `descriptor`: open already, written from where it stands
  };
  Kind kind = Kind::File;
  std::string path;
  int descriptor = -1;
  bool exists = false;  // a File there already, as `info` describes it
  struct stat info {};
};

// Follows the links of `destination` one by one, as the kernel would, to what it names. A folder,
// a loop of links and a link planted by another user in a shared folder are FilesErrors.
OutputTarget outputTarget(const std::string& destination);

// The Node opened for writing, as ">" opens it (a socket is connected to); -1 with errno set.
int openNode(const std::string& path, const struct stat& info);

}  // namespace kestran::files
