// explain_options.cpp: option parsing, the usage line and the help.
#include "tools/explain/explain_options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fdpreserve/messages.h"
#include "tools/common/exit_status.h"

namespace fdpreserve::internal {

namespace {

constexpr const char kUsage[] =
    "usage: fdpreserve-explain [--why] [--lossless] [--normal-forms] [--json]"
    " [--] INPUT, or --repair [--] INPUT\n";

int fail(const char* message) {
  std::fputs(message, stderr);
  return kStatusTrouble;
}

// Prints `text` and gives the status of a run that only wrote it.
int print(const char* text) {
  const std::size_t size = std::strlen(text);
  const bool written = std::fwrite(text, 1, size, stdout) == size;
  return written && std::fflush(stdout) == 0 && !std::ferror(stdout)
             ? kStatusAllPreserved
             : fail(kOutputNotWritten);
}

constexpr const char kHelp[] =
    "Lists the dependencies that the decomposition in INPUT loses, and "
    "why.\n"
    "\n"
    "  --why      also show how each preserved dependency is derived\n"
    "  --lossless also say whether the join of the components is "
    "lossless\n"
    "  --normal-forms  also give the keys and the normal form of every\n"
    "             component, and the keys of the schema\n"
    "  --json     write one JSON document instead of the text\n"
    "  --repair   write INPUT with components added so that it preserves\n"
    "             every dependency that can be preserved\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 all preserved, 1 some lost, 2 trouble.\n";

}  // namespace

int parse_explain_options(int argc, char** argv, ExplainOptions* options) {
  enum {
    kHelpOption = 'h',
    kVersion = 'V',
    kWhy = 'w',
    kJson = 'j',
    kRepair = 'r',
    kLossless = 'l',
    kNormalForms = 'n'
  };
  static const option kLong[] = {
      {"help", no_argument, nullptr, kHelpOption},
      {"version", no_argument, nullptr, kVersion},
      {"why", no_argument, nullptr, kWhy},
      {"json", no_argument, nullptr, kJson},
      {"repair", no_argument, nullptr, kRepair},
      {"lossless", no_argument, nullptr, kLossless},
      {"normal-forms", no_argument, nullptr, kNormalForms},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // a wrong option gets the usage line alone
  for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (c) {
      case kHelpOption: {
        std::string text = kUsage;
        text += kHelp;
        return print(text.c_str());
      }
      case kVersion:
        return print("fdpreserve-explain " FDPRESERVE_VERSION "\n");
      case kWhy:
        options->why = true;
        break;
      case kJson:
        options->json = true;
        break;
      case kRepair:
        options->repair = true;
        break;
      case kLossless:
        options->lossless = true;
        break;
      case kNormalForms:
        options->normal_forms = true;
        break;
      default:
        return fail(kUsage);
    }
  }
  if (options->repair && (options->json || options->why || options->lossless ||
                          options->normal_forms)) {
    return fail(kUsage);
  }
  if (optind >= argc) return fail(kTooFewArguments);
  options->input = argv[optind];
  return -1;
}

}  // namespace fdpreserve::internal
