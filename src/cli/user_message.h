// Words for the person at the terminal: a message names the program and goes to standard
// error, so that it stands apart from a command's output and from a pipe's data.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace camdrop::cli {

inline constexpr const char* kProgramName = "camdrop-cli";

// "camdrop-cli: <message>" and a line end on `stream`, flushed.
void TellUser(const std::string& message, std::FILE* stream = stderr);

// What stopped a command unforeseen (an exception that reached main), as
// "camdrop-cli: <what>" on `stream`; returns the command's exit status, kSomeFailed.
// Allocates nothing, so that it can tell of a bad_alloc.
int TellUncaught(const std::exception_ptr& failure, std::FILE* stream = stderr) noexcept;

// A box's text on one line: its line breaks, which the window's layout wants, become
// single spaces.
std::string OneLine(const std::string& boxText);

}  // namespace camdrop::cli
