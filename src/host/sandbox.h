// The sandbox dolmaro-player-host puts itself in before it maps a player
// library (whose constructors run as soon as it is mapped).
#pragma once

#include <cstdint>
#include <string>

#include "isolation/host_protocol.h"

namespace dolmaro::host {

// User, mount and network namespaces with a private /tmp as the scratch
// folder (and current folder).  Call first: the kernel grants namespaces
// only to a process with a single thread.  False when it refused them.
bool EnterNamespaces();

// Landlock rules, the system call filter and the resource limits; call
// after EnterNamespaces and after starting the threads the host needs.
// `libraryFolder` stays readable (a bot's data files).  Returns the layer
// bits the kernel refused.
std::uint8_t LockDown(const host_protocol::Hello& settings, const std::string& libraryFolder, bool haveScratch);

}  // namespace dolmaro::host
