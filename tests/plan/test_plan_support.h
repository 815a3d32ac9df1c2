#pragma once
// What the plan tests share: a workspace as start-up leaves it, with the built program folder
// (its Init/ default data), and saving one under a name.
#include <memory>
#include <string>

#include "core/files/Workspace.h"
#include "core/test_files_support.h"
#include "support/ScriptedPrompts.h"

namespace kvx::test {

inline std::unique_ptr<Workspace> StartedWorkspace(bool factory = false) {
  auto ws = std::make_unique<Workspace>();
  ws->app.FactoryMode = factory;
  PrepareWorkspace(*ws, KVX50_PROGRAM_FOLDER);
  return ws;
}

inline bool SaveWorkspaceAs(Workspace& ws, const std::string& path, const std::string& password) {
  ScriptedPrompts p;
  p.saveNames.push_back(path);
  p.filePasswords.push_back(password);
  return SaveAs(ws, p);
}

}  // namespace kvx::test
