/*
 * Imports packs one after another and turns each resulting character into a line of a final
 * report. importNext asks for one import, and its callback converts the returned records before
 * moving to the next path. Both generateCharacter and convertImportedPack read the action file and
 * pass it through generateFromText, but only the latter writes the document. Failures travel as an
 * error string and end up as report lines, so one bad pack does not stop the rest. An ImportRun
 * held by shared_ptr carries the state between callbacks.
 */
#include "importer/import_flow.h"

#include "character/frames.h"
#include "core/text.h"

#include <memory>

namespace trundle {

namespace {

std::optional<std::string> readActionsText(const CommandTable& commands, const std::string& id,
                                           std::string& error) {
    CommandResult r =
        commands.invoke("read_character_file", Json{{"id", id}, {"file", "conf/actions.xml"}});
    if (r.failed()) {
        error = r.error;
        return std::nullopt;
    }
    // The view points into r.bytes, so it is good only while r lives; the return value is an owned
    // string. A leading UTF-8 byte order mark, three bytes long, is dropped.
    std::string_view text(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return toValidUtf8(text);
}

std::optional<ConvertResult> generateFromText(const CommandTable& commands, const std::string& id,
                                              const std::vector<std::string>& files,
                                              const std::string& name, const std::string& text,
                                              const Translate& t, std::string& error) {
    // imageSize is not given here and stays at its default until the frame below has been loaded.
    auto result = convertPack({name, text, files}, error, t);
    if (!result) return std::nullopt;
    // This chain of lookups holds because convertPack fails without an idle animation, and a
    // picked animation has at least one frame.
    std::string first = result->character["animations"]["idle"]["frames"][0].get<std::string>();
    FramePtr frame = loadFrame(commands, id, first, error);
    if (!frame) return std::nullopt;
    result->character["size"] = frame->w;
    // The width has become the size, so a differing height is only a warning. The numbers go in as
    // strings because localText substitutes nothing else.
    if (frame->w != frame->h) {
        result->warnings.push_back(
            localText(t, "imp.notSquare",
                      Json{{"w", std::to_string(frame->w)}, {"h", std::to_string(frame->h)}}));
    }
    return result;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// A null pointer or a value that is not an array gives an empty list, and elements that are not
// strings are skipped.
std::vector<std::string> stringList(const Json* list) {
    std::vector<std::string> out;
    if (list && list->is_array())
        for (const Json& v : *list)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// dialogs is not owned and must outlive the run. next is the index of the path to import next, and
// lines collects the report in order.
struct ImportRun {
    RoleEnv env;
    Translate t;
    Dialogs* dialogs;
    std::vector<std::string> paths;
    AfterImport afterImport;
    std::size_t next = 0;
    std::vector<std::string> lines;
};

// When afterImport is set, the message box appears only once it calls the function it is given.
// That function holds the run, so the lines survive a delayed call.
void report(const std::shared_ptr<ImportRun>& run) {
    auto show = [run] {
        run->dialogs->messageBox(localText(run->t, "imp.title"), join(run->lines, "\n\n"),
                                 MessageKind::Info, [] {});
    };
    if (run->afterImport)
        run->afterImport(show);
    else
        show();
}

// The index moves on before the call, so a failed path is not tried again. An empty path list goes
// straight to the report.
void importNext(const std::shared_ptr<ImportRun>& run) {
    if (run->next == run->paths.size()) return report(run);
    std::string path = run->paths[run->next++];
    run->env.commands->call("import_pack", Json{{"path", path}}, [run, path](CommandResult r) {
        if (r.failed()) {
            run->lines.push_back(
                localText(run->t, "imp.fail", Json{{"path", path}, {"why", r.error}}));
        } else if (r.value.is_array()) {
            for (const Json& record : r.value)
                run->lines.push_back(convertImportedPack(*run->env.commands, record, run->t));
        }
        // Calling this from inside the callback, after the records are converted, is what keeps
        // the imports one at a time.
        importNext(run);
    });
}

}  // namespace

std::optional<ConvertResult> generateCharacter(const CommandTable& commands, const std::string& id,
                                               const std::vector<std::string>& files,
                                               const std::string& name, const Translate& t,
                                               std::string& error) {
    auto text = readActionsText(commands, id, error);
    if (!text) return std::nullopt;
    return generateFromText(commands, id, files, name, *text, t, error);
}

// Each way out returns a text line. A failed read gives the noActions line without the underlying
// error, while conversion and write failures share the last line and include the reason.
std::string convertImportedPack(const CommandTable& commands, const Json& record,
                                const Translate& t) {
    std::string id = stringAt(record, "id").value_or("");
    std::vector<std::string> files = stringList(member(record, "files"));
    std::string error;
    auto text = readActionsText(commands, id, error);
    if (!text) return localText(t, "imp.noActions", Json{{"id", id}});
    auto generated = generateFromText(commands, id, files, id, *text, t, error);
    if (generated) {
        const Json& doc = generated->character;
        // The character's id also serves as its name in the document. Overwrite is false, and a
        // refused write falls through to the failure line.
        CommandResult written =
            commands.invoke("write_character_json",
                            Json{{"id", id}, {"json", dumpJson(doc, 2)}, {"overwrite", false}});
        if (!written.failed()) {
            std::size_t labelled = 0;
            // contains yields 0 or 1, so this counts the behaviours that have a label.
            for (const auto& [name, behavior] : doc["behaviors"].items())
                labelled += behavior.contains("label");
            std::string line = localText(t, "imp.ok",
                                         Json{{"id", id},
                                              {"a", std::to_string(doc["animations"].size())},
                                              {"b", std::to_string(labelled)}});
            if (!generated->warnings.empty())
                line += "\n  " + localText(t, "imp.warnings",
                                           Json{{"list", join(generated->warnings, "; ")}});
            return line;
        }
        error = written.error;
    }
    return localText(t, "imp.convertFail", Json{{"id", id}, {"why", error}});
}

void importPaths(const RoleEnv& env, const Translate& t, Dialogs& dialogs,
                 std::vector<std::string> paths, AfterImport afterImport) {
    auto run = std::make_shared<ImportRun>(
        ImportRun{env, t, &dialogs, std::move(paths), std::move(afterImport)});
    importNext(run);
}

void importPackInteractive(const RoleEnv& env, const Translate& t, Dialogs& dialogs,
                           AfterImport afterImport) {
    std::vector<FileFilter> filters{{localText(t, "imp.filter"), {"zip"}}};
    // The callback copies env and t but keeps only a reference to dialogs, which must still exist
    // when the user answers.
    dialogs.openFile(localText(t, "imp.pick"), filters,
                     [env, t, &dialogs, afterImport](std::optional<std::string> path) {
                         if (path) importPaths(env, t, dialogs, {*path}, afterImport);
                     });
}

}  // namespace trundle
