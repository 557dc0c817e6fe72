// The actions of an action file: per action its type, border, poses and references.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trundle {

struct Pose {
    std::string image;  // one leading '/' removed
    double vx = 0;      // pixels per tick
    double vy = 0;
    double duration = 1;  // ticks
    std::optional<std::pair<double, double>> anchor;
};

struct Reference {
    std::string name;
    std::optional<double> ticks;
};

struct ActionRecord {
    std::optional<std::string> type;
    std::optional<std::string> border;
    std::vector<Pose> poses;
    std::vector<Reference> refs;
};

// Action name to record, in the order in which names first appear.
class ActionMap {
  public:
    void put(const std::string& name, ActionRecord record);
    const ActionRecord* find(const std::string& name) const;
    bool has(const std::string& name) const { return index_.count(name) > 0; }
    const std::vector<std::pair<std::string, ActionRecord>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

  private:
    std::vector<std::pair<std::string, ActionRecord>> entries_;
    std::map<std::string, std::size_t> index_;
};

ActionMap parseActions(std::string_view actionsXml);

// Lenient number reading: surrounding white space ignored, an empty text is 0, anything that is
// not a finite decimal number is none.
std::optional<double> readNumber(std::string_view text);

}  // namespace trundle
