#include "session.h"

#include <unistd.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "element_slots.h"
#include "platform_library.h"

namespace host {

namespace {

void set_environment(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

void unset_environment(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Makes `path` the library the name "GaugeSound" stands for. Natively the
// platform layer reads its file from platform::SOUND_LIBRARY_VARIABLE.
// Windows knows a library by its file's name alone, as the simulator's
// modules ask for it: the file must be called GaugeSound.dll, and the modules
// look for it in the process's DLL folder once one is set.
void choose_sound_library(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(path, error);
#if defined(_WIN32)
  std::string name = file.filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "gaugesound.dll") throw HostError("--sound-library: " + path + " is not named GaugeSound.dll");
  SetDllDirectoryA(file.parent_path().string().c_str());
#else
  set_environment(platform::SOUND_LIBRARY_VARIABLE, file.string());
#endif
}

unsigned long process_id() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// A fresh empty file in the temporary folder, or "" when none can be made.
// The process's id is part of the name: under Wine, mkstemp draws the same
// names in every process, so two runs side by side could take turns with one
// name, the second making its log where the first had just removed its own.
std::string new_temporary_file(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string path = (folder / (prefix + std::to_string(process_id()) + "-XXXXXX")).string();
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace

SoundLog::SoundLog(Panel& panel) : panel_(panel), path_(new_temporary_file("gauge-host-sound-")) {
  if (path_.empty())
    unset_environment(platform::SOUND_LOG_VARIABLE);
  else
    set_environment(platform::SOUND_LOG_VARIABLE, path_);
}

void SoundLog::watch() {
  if (path_.empty()) return;
  std::error_code error;
  const auto size = std::filesystem::file_size(path_, error);
  read_ = error ? 0 : size;
  panel_.report_sound_calls([this] { take(); });
}

SoundLog::~SoundLog() {
  if (path_.empty()) return;
  panel_.report_sound_calls(nullptr);
  unset_environment(platform::SOUND_LOG_VARIABLE);
  std::error_code error;
  std::filesystem::remove(path_, error);
}

void SoundLog::take() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  in.seekg(static_cast<std::streamoff>(read_));
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a line still being written is read next time
    read_ += line.size() + 1;
    panel_.record_sound_call(line);
  }
}

Session::Session(const std::string& module_path, const SessionOptions& options) : options_(options) {
  if (options_.sound_library) {
    choose_sound_library(*options_.sound_library);
    sound_log_ = std::make_unique<SoundLog>(panel_);
    if (options_.sound_holder) {
      sound_holder_ = platform::load_library(platform::SOUND_LIBRARY);
      if (!sound_holder_) throw HostError("--sound-library: " + *options_.sound_library + " cannot be loaded");
    }
    // A sound library that logs its calls (as the test double does) has them
    // shown among the module's calls of the panel's services, from the
    // module's loading on.
    sound_log_->watch();
  }
  try {
    module_ = std::make_unique<GaugeModule>(module_path, panel_);
  } catch (...) {
    if (sound_holder_) platform::release_library(sound_holder_);
    throw;
  }
  for (int i = 0; i < options_.instances; ++i) instances_.push_back(std::make_unique<GaugeInstance>(*module_));
  current_ = instances_.size() - 1;
}

Session::~Session() {
  instances_.clear();
  module_.reset();
  if (sound_holder_) platform::release_library(sound_holder_);
  sound_log_.reset();
}

namespace {

const char* step_name(Step::Kind kind) {
  switch (kind) {
    case Step::update: return "--update";
    case Step::update_all: return "--update all";
    case Step::pass: return "--pass";
    case Step::service: return "--service";
    case Step::click: return "--click";
    case Step::hold: return "--hold";
    case Step::drag: return "--drag";
    case Step::press: return "--press";
    case Step::move: return "--move";
    default: return "a step";
  }
}

// The steps that call into the instance they act on.
bool calls_the_instance(Step::Kind kind) {
  switch (kind) {
    case Step::update:
    case Step::pass:
    case Step::service:
    case Step::click:
    case Step::hold:
    case Step::drag:
    case Step::press:
    case Step::move: return true;
    default: return false;
  }
}

}  // namespace

void Session::run_steps() {
  check_panel();  // what installing the instances called
  bool updated = false;
  for (const Step& step : options_.steps) {
    GaugeInstance& target = instance();
    // A killed instance has been removed from the panel: nothing calls it again.
    if (target.killed() && calls_the_instance(step.kind))
      throw HostError(std::string(step_name(step.kind)) + ": instance " + std::to_string(current_ + 1) +
                      " was killed by --kill and is called no more; --install makes a new one");
    const bool any_live =
        std::any_of(instances_.begin(), instances_.end(), [](const auto& each) { return !each->killed(); });
    if (step.kind == Step::update_all && !any_live)
      throw HostError("--update all: every instance was killed by --kill; --install makes a new one");
    switch (step.kind) {
      case Step::set:
        panel_.set_token(step.token, step.value);
        break;
      case Step::update:
        for (int i = 0; i < step.count; ++i) target.cycle();
        updated = true;
        break;
      case Step::update_all:
        for (auto& each : instances_)
          if (!each->killed()) each->cycle();
        updated = true;
        break;
      case Step::pass:
        target.update_pass();
        updated = true;
        break;
      case Step::service:
        target.service(step.count);
        break;
      case Step::click:
        target.click(step.x, step.y);
        break;
      case Step::hold:
        target.hold(step.x, step.y, step.count);
        break;
      case Step::drag:
        target.drag(step.x, step.y);
        break;
      case Step::press:
        target.press(step.x, step.y);
        break;
      case Step::move:
        target.move(step.x, step.y);
        break;
      case Step::release:
        target.release();
        break;
      case Step::kill:
        for (auto& each : instances_)
          if (!each->killed()) each->kill();
        break;
      case Step::install:
        instances_.push_back(std::make_unique<GaugeInstance>(*module_));
        current_ = instances_.size() - 1;
        break;
      case Step::select_instance:
        current_ = static_cast<std::size_t>(step.count - 1);
        break;
    }
    check_panel();
  }
  if (!updated && !options_.no_cycle && !instance().killed()) instance().cycle();
  check_panel();
  note_what_shows_nowhere();
}

namespace {

// The tokens the module's elements and global bindings are bound to.
std::set<ID> bound_tokens(const GaugeModule& module) {
  std::set<ID> tokens;
  for (const ELEMENT_HEADER* element : module.elements())
    for (const ElementSlot& slot : ElementSlots(element)) tokens.insert(slot.binding->id);
  for (const MODULE_VAR& binding : module.global_bindings()) tokens.insert(binding.id);
  tokens.erase(0);  // no token
  return tokens;
}

}  // namespace

void Session::note_what_shows_nowhere() {
  std::set<ID> read = bound_tokens(*module_);
  for (const HostCall& call : panel_.host_calls())
    if (call.kind == HostCall::lookup_var) read.insert(call.number);
  const BitmapSize size = module_->bitmap_size(module_->elements().front()->resource_id);
  std::set<ID> told;
  for (const Step& step : options_.steps) {
    if (step.kind == Step::set && !read.contains(step.token) && told.insert(step.token).second)
      warnings_.push_back("--set " + std::to_string(step.token) +
                          ": no element of the gauge reads that token, so it shows nowhere");
    const bool aimed = step.kind == Step::click || step.kind == Step::hold || step.kind == Step::drag ||
                       step.kind == Step::press || step.kind == Step::move;
    if (aimed && (step.x < 0 || step.y < 0 || step.x >= size.width || step.y >= size.height))
      warnings_.push_back(std::string(step_name(step.kind)) + " " + std::to_string(step.x) + "," +
                          std::to_string(step.y) + ": outside the gauge, which is " + std::to_string(size.width) + "x" +
                          std::to_string(size.height) + " pixels");
  }
}

void Session::check_panel() const {
  if (!panel_.refused_call().empty()) throw HostError(panel_.refused_call());
  if (panel_.key_events_omitted() > 0)
    throw HostError("the gauge sent more than " + std::to_string(KEY_EVENT_LIMIT) +
                    " key events, the most one run keeps");
}

}  // namespace host
