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

// Turns the command line into an ExplainOptions, or ends the run early with an exit status.
// Parsing has two stages: a getopt_long() loop records each option as it comes, then a chain of
// checks refuses combinations that ask for different kinds of output. The checks wait until the
// loop is over, so the order of options does not matter to them. Texts asked for by the user go to
// standard output through print(), while refusals go to standard error through fail(), and both
// hand back the status that the parser returns.
constexpr const char kUsage[] =
    "usage: fdpreserve-explain [--why] [--lossless] [--normal-forms]"
    " [--project] [--counterexamples] [--closure NAMES] [--cover] [--json]"
    " [--] INPUT, or --equivalent FILE [--json] [--] INPUT, or --repair [--]"
    " INPUT, or --synthesize|--bcnf [--json] [--] INPUT, or --exercise"
    " PROPERTIES [--json]\n";

// Returns the status so that a caller can refuse and leave in one statement. Nothing is added to
// `message`, so a line break has to be part of it.
int fail(const char* message) {
  std::fputs(message, stderr);
  return kStatusTrouble;
}

// Prints `text` and gives the status of a run that only wrote it.
int print(const char* text) {
  const std::size_t size = std::strlen(text);
  const bool written = std::fwrite(text, 1, size, stdout) == size;
  // Output is buffered, so a full disk may show up only at the flush; without that check, a
  // truncated help text could still end with status 0.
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
    "  --project  also give a minimal cover of what each component keeps\n"
    "  --counterexamples  also give, for each lost dependency, two rows\n"
    "             that every component's dependencies allow and it does not\n"
    "  --closure NAMES  also give the closure of NAMES (written as on a\n"
    "             component line) under the dependencies, step by step\n"
    "  --cover    also give a minimal cover of the dependencies\n"
    "  --json     write one JSON document instead of the text\n"
    "  --equivalent FILE  say instead whether the dependencies of INPUT\n"
    "             and of FILE are equivalent, and which are not implied\n"
    "  --repair   write INPUT with components added so that it preserves\n"
    "             every dependency that can be preserved\n"
    "  --synthesize  write instead an input whose components are a 3NF\n"
    "             synthesis of every name of INPUT, lossless and preserving\n"
    "             every dependency that can be preserved\n"
    "  --bcnf     write instead an input whose components are a lossless\n"
    "             decomposition into BCNF, the synthesis where it is in BCNF\n"
    "  --exercise PROPERTIES  write instead, with no INPUT, an input that has\n"
    "             the properties PROPERTIES asks (as names=6,dependencies=5,\n"
    "             components=3,lost=1,lossy,form=3NF,seed=7; see the man\n"
    "             page), or with --json that input and its answers\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 all preserved, 1 some lost, 2 trouble; with\n"
    "--equivalent: 0 equivalent, 1 not, 2 trouble; with --synthesize or\n"
    "--bcnf, 1 when the input written loses a dependency (each is named\n"
    "on standard error); with --exercise: 0 written, 2 trouble.\n";

}  // namespace

// Returns -1 when the run should go on with *options, otherwise the exit status to end with; -1
// cannot clash with the statuses, which are 0 to 2. *options must come in with its flags unset and
// its pointers null, since the checks read whatever is there. getopt_long() keeps its position in
// the global optind, so this is meant to run once per process.
int parse_explain_options(int argc, char** argv, ExplainOptions* options) {
  // These letters are only return values that tell the cases apart. The short option string is
  // empty, so -w is refused although kWhy is 'w'.
  enum {
    kHelpOption = 'h',
    kVersion = 'V',
    kWhy = 'w',
    kJson = 'j',
    kRepair = 'r',
    kLossless = 'l',
    kNormalForms = 'n',
    kProject = 'p',
    kCounterexamples = 'c',
    kClosure = 'C',
    kCover = 'v',
    kEquivalent = 'e',
    kSynthesize = 's',
    kBcnf = 'b',
    kExercise = 'x'
  };
  // With a null flag pointer, getopt_long() returns the last field of the entry. It also accepts
  // unambiguous prefixes: --w works as --why, but --co fits both --counterexamples and --cover and
  // is refused, so a new name here can break a prefix that worked. The all-zero entry ends the
  // table and must stay last.
  static const option kLong[] = {
      {"help", no_argument, nullptr, kHelpOption},
      {"version", no_argument, nullptr, kVersion},
      {"why", no_argument, nullptr, kWhy},
      {"json", no_argument, nullptr, kJson},
      {"repair", no_argument, nullptr, kRepair},
      {"lossless", no_argument, nullptr, kLossless},
      {"normal-forms", no_argument, nullptr, kNormalForms},
      {"project", no_argument, nullptr, kProject},
      {"counterexamples", no_argument, nullptr, kCounterexamples},
      {"closure", required_argument, nullptr, kClosure},
      {"cover", no_argument, nullptr, kCover},
      {"equivalent", required_argument, nullptr, kEquivalent},
      {"synthesize", no_argument, nullptr, kSynthesize},
      {"bcnf", no_argument, nullptr, kBcnf},
      {"exercise", required_argument, nullptr, kExercise},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // a wrong option gets the usage line alone
  for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (c) {
      case kHelpOption: {
        // Help acts as soon as it is met: a wrong option before it still gives the usage line, one
        // after it is never seen.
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
      case kProject:
        options->project = true;
        break;
      case kCounterexamples:
        options->counterexamples = true;
        break;
      case kCover:
        options->cover = true;
        break;
      case kSynthesize:
        options->synthesize = true;
        break;
      case kBcnf:
        options->bcnf = true;
        break;
      // One closure asked, one file compared: a second is a wrong option.
      case kClosure:
        // Null means not given, so an empty argument still counts as given. The stored pointer
        // refers to argv's own text.
        if (options->closure != nullptr) return fail(kUsage);
        options->closure = optarg;
        break;
      case kEquivalent:
        if (options->equivalent != nullptr) return fail(kUsage);
        options->equivalent = optarg;
        break;
      case kExercise:
        if (options->exercise != nullptr) return fail(kUsage);
        options->exercise = optarg;
        break;
      default:
        // getopt_long() returns '?' for an unknown or ambiguous name, a missing argument, or an
        // unwanted one such as --json=1.
        return fail(kUsage);
    }
  }
  // What the findings add to: --repair and --equivalent write something
  // else (and the latter may be JSON).
  const bool adds_to_findings = options->why || options->lossless ||
                                options->normal_forms || options->project ||
                                options->counterexamples ||
                                options->closure != nullptr || options->cover;
  // --repair accepts no --json, unlike --equivalent and the two design options.
  if (options->repair &&
      (adds_to_findings || options->json || options->equivalent != nullptr)) {
    return fail(kUsage);
  }
  if (options->equivalent != nullptr && adds_to_findings) return fail(kUsage);
  // A designed decomposition is written alone, one of them.
  const bool designs = options->synthesize || options->bcnf;
  if (designs &&
      (adds_to_findings || options->repair || options->equivalent != nullptr ||
       (options->synthesize && options->bcnf))) {
    return fail(kUsage);
  }
  // --exercise reads no input and takes no option but --json.
  if (options->exercise != nullptr) {
    // optind is now at the first operand, so optind < argc means that an INPUT was named.
    if (adds_to_findings || options->repair || options->equivalent != nullptr ||
        designs || optind < argc) {
      return fail(kUsage);
    }
    return -1;
  }
  // Checked last, so a bad combination without INPUT, such as --repair --why, gets the usage line
  // instead of this message.
  if (optind >= argc) return fail(kTooFewArguments);
  options->input = argv[optind];
  return -1;
}

}  // namespace fdpreserve::internal
