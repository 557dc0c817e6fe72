// The import flow run inside the windows: unpack with import_pack, convert each new
// character's action file, write its character.json and report in one message box.
#pragma once

#include "core/commands.h"
#include "core/role.h"
#include "importer/convert.h"
#include "core/dialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

// Runs after the imports and before the report; calls `resume` when it is done.
using AfterImport = std::function<void(std::function<void()> resume)>;

// Converts character `id`'s conf/actions.xml and sizes it from its first idle frame.
std::optional<ConvertResult> generateCharacter(const CommandTable& commands, const std::string& id,
                                               const std::vector<std::string>& files,
                                               const std::string& name, const Translate& t,
                                               std::string& error);

// One report line for one {id, files} record of import_pack; never fails.
std::string convertImportedPack(const CommandTable& commands, const Json& record,
                                const Translate& t);

// Imports each path in order, one at a time, then shows one message box with every line.
void importPaths(const RoleEnv& env, const Translate& t, Dialogs& dialogs,
                 std::vector<std::string> paths, AfterImport afterImport = {});

// Asks for one .zip file and imports it; a cancelled dialog does nothing.
void importPackInteractive(const RoleEnv& env, const Translate& t, Dialogs& dialogs,
                           AfterImport afterImport = {});

}  // namespace trundle
