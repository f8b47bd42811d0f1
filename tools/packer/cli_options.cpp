/*
 * Turns quilpack's argument list into CliOptions and supplies the help text. parseCommandLine
 * walks the arguments once. It splits a --name=value form at its first "=", takes a missing value
 * from the next argument, and treats anything not starting with "-" (or a lone "-") as an object
 * file. After the loop it checks how the options combine, and it throws PackError on any refusal.
 */
#include "cli_options.h"

#include "pack_error.h"

namespace quil {

const char* usageText() {
  return "usage: quilpack [options] OBJECT.o... [WINDOWS.qui...]\n"
         "Packs i386 COFF objects into an application image for quilrun.exe.\n"
         "Files ending in .qui hold classes and window descriptions in text form;\n"
         "they become data of the image, with QuilAppDescription listing the classes.\n"
         "\n"
         "  --out-dat DIR          write code1.dat, code2.dat, data1.dat, data2.dat\n"
         "                         (and data3.dat with --resources) into DIR\n"
         "  --out-exe FILE         write a copy of the run-time with the image appended\n"
         "  --runtime FILE         the run-time executable (quilrun.exe) for --out-exe\n"
         "  --resources LIST       build the resource store from the files named in LIST,\n"
         "                         one per line (line k is item k); relative paths are\n"
         "                         taken from LIST's folder\n"
         "  --entry NAME           entry routine (default QuilMain)\n"
         "  --description NAME     application description data (default\n"
         "                         QuilAppDescription; without it the header word is 0)\n"
         "  --allow-unknown-names  accept calls to plain names the run-time lacks\n"
         "  --map FILE             write a text map of routine and data placement\n"
         "  -h, --help             show this text\n"
         "\n"
         "At least one of --out-dat and --out-exe is needed. Exit status 0 on\n"
         "success, 1 on any refusal; outputs are written only when packing succeeds.\n";
}

CliOptions parseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only long options take the inline form; "--" alone is too short to split and ends up refused
    // as an unknown option.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Without an inline value this consumes the next argument by advancing i, so "--out-dat dir"
    // uses two entries; "--map" as the last argument throws.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw PackError("option " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--out-dat") {
      // A repeated option overwrites the earlier value; only object files accumulate.
      options.outDat = value();
    } else if (arg == "--out-exe") {
      options.outExe = value();
    } else if (arg == "--runtime") {
      options.runtime = value();
    } else if (arg == "--resources") {
      options.resources = value();
    } else if (arg == "--map") {
      options.map = value();
    } else if (arg == "--entry") {
      options.pack.entryName = value();
    } else if (arg == "--description") {
      options.pack.descriptionName = value();
    } else if (arg == "--allow-unknown-names" && !inlineValue) {
      options.pack.allowUnknownNames = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw PackError("unknown option " + args[i] + " (see --help)");
    } else {
      // An argument that follows a value-taking option is never seen here, because value() has
      // already stepped past it.
      options.objects.push_back(arg);
    }
  }
  // Help skips every check below, so "quilpack -h" succeeds with no objects or outputs; arguments
  // after -h are still parsed, though, and can still throw.
  if (options.help) return options;
  if (options.objects.empty()) throw PackError("no object files given (see --help)");
  if (!options.outDat && !options.outExe)
    throw PackError("nothing to write: give --out-dat DIR and/or --out-exe FILE");
  if (options.outExe && !options.runtime)
    throw PackError("--out-exe needs --runtime PATH_TO_quilrun.exe");
  if (options.runtime && !options.outExe) throw PackError("--runtime is only used with --out-exe");
  // Refuses an empty entry name, such as one given by "--entry=".
  if (options.pack.entryName.empty()) throw PackError("--entry needs a name");
  return options;
}

}  // namespace quil
