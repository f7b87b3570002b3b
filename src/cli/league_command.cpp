// dolmaro-cli league: placeholder until the headless league lands.
#include "cli/cli_util.h"
#include "cli/commands.h"

namespace dolmaro::cli {

int RunLeague(const Args&) { return Fail("league: not available yet"); }

}  // namespace dolmaro::cli
