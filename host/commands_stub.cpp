/*
 * Defines both drawing commands as placeholders that throw a HostError whatever arguments they are
 * given.
 */
#include "commands.h"

#include "module.h"

namespace host {

int render_command(const std::string&, const std::vector<std::string>&) { throw HostError("render is not built yet"); }
int sheet_command(const std::string&, const std::vector<std::string>&) { throw HostError("sheet is not built yet"); }

}  // namespace host
