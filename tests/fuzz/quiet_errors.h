#pragma once
// Silences std::cerr while it lives: the loaders explain every rejected input there, and
// thousands of such lines a second would drown the fuzzer's own report and slow it down.
// SNOWROLL_FUZZ_VERBOSE=1 keeps them, to read what a reproducer makes the game say.
#include <exception>
#include <streambuf>

class QuietErrors {
public:
    QuietErrors();
    ~QuietErrors();
    // With SNOWROLL_FUZZ_VERBOSE set, prints why the input was rejected (a reproducer's story).
    static void ShowRejection(const std::exception_ptr& error);
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    std::streambuf* m_saved = nullptr;
};
