/*
 * Picks by name the function that carries out a drawing or serving command and passes its exit
 * status on; only check needs preparation, joining its modules into one list and supplying a font
 * lookup.
 */
#include "drawing_commands.h"

#include "commands.h"
#include "fonts.h"
#include "panel_commands.h"
#include "serve_command.h"

namespace host {

int run_drawing_command(const std::string& command, const std::string& subject, const std::vector<std::string>& rest) {
  if (command == "check") {
    // Natively the check also names the face drawn for a font the machine lacks.
    std::vector<std::string> modules{subject};
    modules.insert(modules.end(), rest.begin(), rest.end());
    const FontCachesReleasedAtEnd release;
    return check_command(modules, [](const std::string& face) {
      const std::string family = font_family_for(face);
      // A face that resolves to itself is present, so no substitute is named.
      return family == face ? std::string() : family;
    });
  }
  if (command == "render") return render_command(subject, rest);
  if (command == "sheet") return sheet_command(subject, rest);
  if (command == "panel") return panel_command(subject, rest);
  if (command == "fly") return fly_command(subject, rest);
  if (command == "serve") return serve_command(subject, rest);
  return -1;
}

}  // namespace host
