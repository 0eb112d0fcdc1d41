#pragma once
// The pieces of the machine every dialog works with.
namespace kestran {

class Screen;
class AnswerPrompt;
class Printer;
class FileSystem;

struct Kit {
  Screen& screen;
  AnswerPrompt& prompt;
  Printer& printer;
  FileSystem& files;
};

}  // namespace kestran
