// kvx50-cli info: the radio's embedded information, as "Label: value" lines or JSON.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/app/BandTable.h"
#include "core/image/RadioInfo.h"
#include "core/util/Text.h"

namespace kvx::cli {
namespace {

// Filled by CLI11 through Declare; Run reads it only after parsing is done.
struct Options {
  LinkArgs link;
  bool json = false;
};

// Starts a session in a fresh workspace, runs an InfoRead transfer, then prints; a failed session
// or transfer returns kExitFailure before anything reaches stdout.
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  CliPrompts prompts("info", o.link.port, o.link.retry);
  if (!StartSession("info", o.link.home, *ws, prompts)) return kExitFailure;
  // RunTransfer fills this only when the link's machine has an identity; otherwise it keeps its
  // default values.
  RadioIdentity id;
  if (RunTransfer(*ws, prompts, CommMode::InfoRead, o.link, &id) != LinkResult::Succeeded)
    return kExitFailure;

  // Read only after the transfer has succeeded.
  const RadioInfo& info = ws->radioInfo;
  // The window's fields in its order, with its English labels. Record texts are single bytes
  // shown as Latin-1.
  const struct {
    // label prefixes the text lines and key names the JSON member; value is computed once, so both
    // outputs print the same strings.
    const char* label;
    const char* key;
    std::string value;
  } rows[] = {
      {"Area Code", "AreaCode", Latin1ToUtf8(info.AreaCode)},
      {"Radio Type", "RadioType", DisplayModelName(info.RadioTypeText, id.bandCode)},
      {"Frequency", "Frequency", BandTextOfCode(id.bandCode)},
      {"Serial Number", "SerialNumber", Latin1ToUtf8(info.SerialNumber)},
      {"Producted Date", "ProductionDate", Latin1ToUtf8(info.ProductionDate)},
      {"Maintained Date", "MaintenanceDate", Latin1ToUtf8(info.MaintenanceDate)},
      {"Maintained Description", "MaintenanceDescription",
       Latin1ToUtf8(info.MaintenanceDescription)},
      {"Version", "Version", info.VersionText},
      {"Manufacture Code", "ManufactureCode", Latin1ToUtf8(info.ManufactureCode)},
      {"User Code", "UserCode", Latin1ToUtf8(info.UserCode)},
      {"Dealer Code", "DealerCode", Latin1ToUtf8(info.DealerCode)},
      {"Stock Date", "StockDate", Latin1ToUtf8(info.StockDate)},
      {"Sell Date", "SellDate", Latin1ToUtf8(info.SellDate)},
      {"Seller", "Seller", Latin1ToUtf8(info.Seller)},
  };
  // ordered_json keeps insertion order, so BandCode comes first and the rest follow the order of
  // rows.
  if (o.json) {
    nlohmann::ordered_json j;
    j["BandCode"] = id.bandCode;
    for (const auto& r : rows) j[r.key] = r.value;
    // Indent of 2 spaces; error_handler_t::replace puts U+FFFD for invalid UTF-8 instead of
    // throwing during dump.
    std::printf("%s\n",
                j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
  } else {
    for (const auto& r : rows) std::printf("%s: %s\n", r.label, r.value.c_str());
  }
  return kExitOk;
}

// The Options object is shared with the returned closure, so the values CLI11 writes while parsing
// are the ones Run sees.
VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Reads the radio's information area (the first 256 bytes) and prints it, one\n"
      "\"Label: value\" line per field, or as one JSON object with --json.");
  AddPort(app, o->link);
  app.add_flag("--json", o->json, "print one JSON object");
  AddLinkOptions(app, o->link);
  app.footer("Exit status: 0 printed, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

// A namespace-scope object, so the verb is registered during static initialization.
VerbRegistrar reg{Verb{.name = "info",
                       .summary = "show a radio's embedded information",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
