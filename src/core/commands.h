// The host's command table: commands called by name with a record of named arguments.
// An answer is a JSON value, raw bytes, or one error message. Argument types are checked
// before a command runs. Long commands run on a worker and answer on the GUI thread.
#pragma once

#include "core/json.h"
#include "core/loop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trundle {

using Bytes = std::vector<std::uint8_t>;

struct CommandResult {
    enum class Kind { Value, Bytes, Error };
    Kind kind = Kind::Value;
    Json value;
    Bytes bytes;
    std::string error;

    static CommandResult ok(Json v = nullptr) { return {Kind::Value, std::move(v), {}, {}}; }
    static CommandResult data(Bytes b) { return {Kind::Bytes, nullptr, std::move(b), {}}; }
    static CommandResult fail(std::string message) {
        return {Kind::Error, nullptr, {}, std::move(message)};
    }
    bool failed() const { return kind == Kind::Error; }
};

enum class ArgType { String, Boolean, Any };

struct ArgSpec {
    std::string name;
    ArgType type = ArgType::String;
    bool required = true;  // optional arguments may be missing or null
};

// Runs work off the GUI thread and hands its result back on the GUI thread.
class Executor {
  public:
    virtual ~Executor() = default;
    virtual void run(std::function<CommandResult()> work,
                     std::function<void(CommandResult)> done) = 0;
};

class CommandTable {
  public:
    using Body = std::function<CommandResult(const Json& args)>;
    using Done = std::function<void(CommandResult)>;

    void add(std::string name, std::vector<ArgSpec> args, Body body, bool slow = false);
    bool has(const std::string& name) const { return commands_.count(name) > 0; }
    std::vector<std::string> names() const;

    // Runs the command on the calling thread (argument check included).
    CommandResult invoke(const std::string& name, const Json& args = Json::object()) const;

    // Asynchronous call: the answer always arrives later, from the event loop; slow commands
    // run on the executor. Without a dispatcher/executor the call completes inline.
    void call(const std::string& name, Json args, Done done) const;

    void setDispatcher(Dispatcher* d) { dispatcher_ = d; }
    void setExecutor(Executor* e) { executor_ = e; }

    // The host's own message for a bad argument (empty when the arguments fit).
    static std::string checkArgs(const std::string& command, const std::vector<ArgSpec>& expected,
                                 const Json& args);

  private:
    struct Entry {
        std::vector<ArgSpec> args;
        Body body;
        bool slow = false;
    };
    std::map<std::string, Entry> commands_;
    Dispatcher* dispatcher_ = nullptr;
    Executor* executor_ = nullptr;
};

}  // namespace trundle
