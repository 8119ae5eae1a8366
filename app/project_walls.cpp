#include "app/project_walls.h"

#include <array>
#include <set>
#include <string_view>

#include "app/project_file.h"
#include "app/project_json.h"
#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"

namespace {

using json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

constexpr const char* kFormat = "tervalin-wall";
constexpr int kWallsVersion = 2;
// Far above any building's basement; refused before any wall is read.
constexpr std::size_t kMostWalls = 1000;

constexpr const char* kTitleKeys[] = {"title_project", "title_member",   "title_designer",
                                      "title_checker", "title_approver", "title_date"};

[[noreturn]] void bad(const std::string& key, const std::string& what) {
  throw CalcError("项目文件中 \"" + key + "\" " + what);
}

std::string wallPrefix(const std::string& name) { return "墙 " + name + "："; }

// Whether `key` stands quoted in the text: a file of thousands read in a batch is scanned by
// jumps, not character by character.
bool mentions(const std::string& text, std::string_view key) {
  // Horspool: each miss moves on by how far the window's last character stands from the key's end.
  const std::size_t m = key.size();
  if (m == 0 || text.size() < m) return m == 0;
  std::array<unsigned char, 256> shift; // keys are short
  shift.fill(static_cast<unsigned char>(m));
  for (std::size_t i = 0; i + 1 < m; ++i)
    shift[static_cast<unsigned char>(key[i])] = static_cast<unsigned char>(m - 1 - i);
  const char last = key[m - 1];
  for (std::size_t at = 0; at + m <= text.size();) {
    const char c = text[at + m - 1];
    if (c == last && text.compare(at, m - 1, key.data(), m - 1) == 0) return true;
    at += shift[static_cast<unsigned char>(c)];
  }
  return false;
}

// A one-wall file names its wall only when it is not the first default name, so that files
// written before walls had names are written back byte for byte.
Project oneWallFile(const std::string& text) {
  ProjectWall wall{defaultWallName(0), projectFromJson(text)};
  if (mentions(text, "\"name\"")) {
    const ReadJson j = parseProjectText(text);
    if (const auto it = j.find("name"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) bad("name", "应为非空的墙名");
      wall.name = it->get<std::string>();
    }
  }
  return Project{{std::move(wall)}};
}

} // namespace

std::string defaultWallName(std::size_t index) { return "WQ" + std::to_string(index + 1); }

std::string freeWallName(const Project& project) {
  for (std::size_t i = project.walls.size();; ++i) {
    const std::string name = defaultWallName(i);
    bool taken = false;
    for (const auto& w : project.walls)
      taken = taken || w.name == name;
    if (!taken) return name;
  }
}

void checkWallNames(const Project& project) {
  if (project.walls.empty()) throw CalcError("项目中没有墙");
  std::set<std::string> seen;
  for (const auto& w : project.walls) {
    if (w.name.empty()) throw CalcError("墙名不能为空");
    if (!seen.insert(w.name).second) throw CalcError("墙名 \"" + w.name + "\" 重复：每面墙的名称应唯一");
  }
}

Project projectWallsFromJson(const std::string& text) {
  // Most files hold one unnamed wall in the common form: read once, without a search for the keys
  // that would make them anything else.
  {
    Project p;
    ProjectWall& w = p.walls.emplace_back();
    if (plainProjectFromJson(text, w.inputs)) {
      w.name = defaultWallName(0);
      return p;
    }
  }
  if (!mentions(text, "\"walls\"")) return oneWallFile(text);
  const ReadJson j = parseProjectText(text);
  if (!j.is_object()) throw CalcError("项目文件格式错误：顶层应为对象");
  if (!j.contains("walls")) return oneWallFile(text);
  if (const auto f = j.find("format"); f != j.end() && *f != kFormat) bad("format", "应为 \"tervalin-wall\"");
  if (const auto v = j.find("version"); v != j.end()) {
    if (!v->is_number_integer()) bad("version", "应为整数");
    const auto version = v->get<long long>();
    if (version > kWallsVersion)
      bad("version", "是较新版本（" + std::to_string(version) + "），本程序只能读取版本 1 和 2");
  }
  const ReadJson& walls = j["walls"];
  if (!walls.is_array()) bad("walls", "应为数组");
  if (walls.empty()) bad("walls", "中没有墙");
  if (walls.size() > kMostWalls)
    bad("walls", "最多 " + std::to_string(kMostWalls) + " 面墙，实际 " + std::to_string(walls.size()));

  // The title block is the project's: it goes into every wall, over anything a wall says of it.
  ReadJson title = ReadJson::object();
  for (const char* key : kTitleKeys) {
    if (const auto t = j.find(key); t != j.end()) title[key] = *t;
  }
  Project p;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const ReadJson& w = walls[i];
    const std::string at = "walls[" + std::to_string(i) + "]";
    if (!w.is_object()) bad(at, "应为对象");
    const auto n = w.find("name");
    if (n == w.end() || !n->is_string() || n->get<std::string>().empty()) bad(at + ".name", "应为非空的墙名");
    const std::string name = n->get<std::string>();
    if (name.find('\0') != std::string::npos) bad(at + ".name", "含有空字符 (\\u0000)，不是有效的文字");
    ReadJson one = w;
    one.erase("name");
    one.erase("format");
    one.erase("version");
    for (const char* key : kTitleKeys)
      one.erase(key);
    for (auto it = title.begin(); it != title.end(); ++it)
      one[it.key()] = it.value();
    try {
      p.walls.push_back({name, projectFromJson(one.dump())});
    } catch (const CalcError& e) {
      throw CalcError(wallPrefix(name) + e.what(), e.control());
    }
  }
  checkWallNames(p);
  return p;
}

std::string projectWallsToJson(const Project& project) {
  checkWallNames(project);
  if (project.walls.size() == 1) {
    const ProjectWall& w = project.walls.front();
    const std::string text = projectToJson(w.inputs);
    if (w.name == defaultWallName(0)) return text;
    const json one = json::parse(text);
    json named = json::object();
    for (auto it = one.begin(); it != one.end(); ++it) {
      named[it.key()] = it.value();
      if (it.key() == "version") named["name"] = w.name;
    }
    return named.dump(2) + "\n";
  }
  json j = json::object();
  j["format"] = kFormat;
  j["version"] = kWallsVersion;
  const json first = json::parse(projectToJson(project.walls.front().inputs));
  for (const char* key : kTitleKeys)
    j[key] = first.at(key);
  json walls = json::array();
  for (const ProjectWall& w : project.walls) {
    const json one = json::parse(projectToJson(w.inputs));
    json wall = json::object();
    wall["name"] = w.name;
    for (auto it = one.begin(); it != one.end(); ++it) {
      const std::string& key = it.key();
      bool skip = key == "format" || key == "version";
      for (const char* t : kTitleKeys)
        skip = skip || key == t;
      if (!skip) wall[key] = it.value();
    }
    walls.push_back(std::move(wall));
  }
  j["walls"] = std::move(walls);
  return j.dump(2) + "\n";
}

Project loadProjectWalls(const std::filesystem::path& file) {
  // Far above any real project file; refused before anything is parsed.
  constexpr std::uintmax_t kMostBytes = 16u << 20;
  const std::string text = readFileText(file, kMostBytes);
  try {
    return projectWallsFromJson(text);
  } catch (const CalcError& e) {
    throw CalcError(platform::pathToUtf8(file.filename()) + "：" + e.what(), e.control());
  }
}

void saveProjectWalls(const std::filesystem::path& file, const Project& project) {
  writeFileAtomic(file, projectWallsToJson(project));
}

const ProjectWall& wallNamed(const Project& project, const std::string& name) {
  std::string names;
  for (const auto& w : project.walls) {
    if (w.name == name) return w;
    names += (names.empty() ? "" : "、") + w.name;
  }
  throw CalcError("项目中没有名为 \"" + name + "\" 的墙（有：" + names + "）");
}
