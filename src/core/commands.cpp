/*
 * Looks up commands by name, checks their arguments and turns every outcome into a CommandResult.
 * call chooses the thread and the moment of the answer, while invoke does the checking and running
 * for both paths.
 */
#include "core/commands.h"

#include <exception>

namespace trundle {

// Adding a name again replaces the earlier command.
void CommandTable::add(std::string name, std::vector<ArgSpec> args, Body body, bool slow) {
    commands_[std::move(name)] = Entry{std::move(args), std::move(body), slow};
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : commands_) out.push_back(name);
    return out;
}

std::string CommandTable::checkArgs(const std::string& command,
                                    const std::vector<ArgSpec>& expected, const Json& args) {
    if (!args.is_null() && !args.is_object()) {
        return "Argumentos no válidos para " + command + ": se esperaba un objeto";
    }
    for (const auto& arg : expected) {
        const Json* v = member(args, arg.name);
        // An explicit null counts as missing, even for ArgType::Any. Arguments that the command
        // does not declare are not reported.
        if (!v || v->is_null()) {
            if (arg.required) return "Falta el argumento \"" + arg.name + "\" de " + command;
            continue;
        }
        if (arg.type == ArgType::String && !v->is_string()) {
            return "Argumento \"" + arg.name + "\" de " + command +
                   " no válido: se esperaba un texto";
        }
        if (arg.type == ArgType::Boolean && !v->is_boolean()) {
            return "Argumento \"" + arg.name + "\" de " + command +
                   " no válido: se esperaba true o false";
        }
    }
    return {};
}

CommandResult CommandTable::invoke(const std::string& name, const Json& args) const {
    auto it = commands_.find(name);
    if (it == commands_.end()) return CommandResult::fail("Orden desconocida: " + name);
    std::string bad = checkArgs(name, it->second.args, args);
    if (!bad.empty()) return CommandResult::fail(bad);
    try {
        // Null arguments become an empty object, so a body can count on receiving an object.
        return it->second.body(args.is_null() ? Json::object() : args);
    } catch (const std::exception& e) {
        // An exception from a body becomes an ordinary failure, so callers have one error path.
        return CommandResult::fail(e.what());
    }
}

void CommandTable::call(const std::string& name, Json args, Done done) const {
    auto it = commands_.find(name);
    // An unknown name counts as not slow and goes on to invoke, which reports it.
    bool slow = it != commands_.end() && it->second.slow;
    if (slow && executor_) {
        executor_->run([this, name, args = std::move(args)] { return invoke(name, args); },
                       std::move(done));
        return;
    }
    // The command itself runs here, before call returns; only the answer is postponed. A slow
    // command without an executor also takes this path.
    CommandResult result = invoke(name, args);
    if (dispatcher_) {
        dispatcher_->post([done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    } else {
        // With no dispatcher, done runs before call returns.
        done(std::move(result));
    }
}

}  // namespace trundle
