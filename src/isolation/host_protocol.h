// The private channel between the referee and dolmaro-player-host.
//
// The host inherits one end of a socketpair(AF_UNIX, SOCK_SEQPACKET) as
// kChannelFd and the sealed snapshot of the player library as kLibraryFd.
// Every packet is a Header followed by a fixed body of the packet's type and,
// for some types, a text of at most kMaxText bytes filling the rest of the
// packet.  Both sides are built from this file; the version in every header
// tells a host of another build from ours.
//
//   referee -> host   Hello (first, once), InitGame, MakeMove
//   host -> referee   Ready or Refused (answer to Hello), InitDone,
//                     Move then EvalText (when the bot exports
//                     GetEvaluationText), Failure (a call threw)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace dolmaro::host_protocol {

inline constexpr std::uint32_t kMagic = 0x484c4f44;  // "DOLH"
inline constexpr std::uint16_t kVersion = 2;

inline constexpr int kChannelFd = 3;
inline constexpr int kLibraryFd = 4;
inline constexpr const char* kLibraryPath = "/proc/self/fd/4";
inline constexpr std::size_t kMaxText = 1024;

enum class Type : std::uint16_t {
    Hello = 1,
    InitGame,
    MakeMove,
    Ready,
    Refused,
    InitDone,
    Move,
    EvalText,
    Failure,
};

// The bot's function that was running.  Load covers mapping the library
// (its constructors) and GetPlayerInfo at start.
enum class Call : std::uint8_t { Load, InitGame, MakeMove, GetPlayerInfo, GetEvaluationText };

// Sandbox layers, as bits of Ready::missingLayers.
enum Layer : std::uint8_t {
    kLayerNamespaces = 1,  // user, mount and network namespaces, private /tmp
    kLayerSeccomp = 2,     // system call filter
    kLayerLandlock = 4,    // file system access rules
    kLayerLimits = 8,      // resource limits
};
inline constexpr std::uint8_t kAllLayers = kLayerNamespaces | kLayerSeccomp | kLayerLandlock | kLayerLimits;

struct Header {
    std::uint32_t magic;
    std::uint16_t version;
    Type type;
};

// Text: the folder of the library file, which the bot may read (its data).
struct Hello {
    static constexpr Type kType = Type::Hello;
    std::uint8_t sandbox;  // 0: no sandbox at all
    std::uint8_t askName;  // call GetPlayerInfo (only the first host does)
    std::uint16_t openFiles;
    std::uint32_t cpuSeconds;  // 0: no limit
    std::int64_t addressSpaceBytes;
};

struct InitGame {
    static constexpr Type kType = Type::InitGame;
    std::int32_t colour;
    std::int32_t depth;
};

struct MakeMove {
    static constexpr Type kType = Type::MakeMove;
    std::int16_t cells[64];
};

// Text: the player's name.
struct Ready {
    static constexpr Type kType = Type::Ready;
    std::uint8_t hasEvaluationText;
    std::uint8_t missingLayers;  // Layer bits the kernel refused
};

// Text: why the library is not a player (the loader's error or the missing
// exports), naming the library as kLibraryPath.
struct Refused {
    static constexpr Type kType = Type::Refused;
    std::uint8_t notAPlayer;  // 1: the library loaded but lacks a required export
};

struct InitDone {
    static constexpr Type kType = Type::InitDone;
    std::uint8_t reserved;
};

struct Move {
    static constexpr Type kType = Type::Move;
    std::int32_t row;
    std::int32_t column;
    std::int64_t thinkMicros;  // steady-clock wall time around MakeMove
};

// Text: GetEvaluationText's line, when `present`.
struct EvalText {
    static constexpr Type kType = Type::EvalText;
    std::uint8_t present;
};

// Text: the exception's message.
struct Failure {
    enum class Kind : std::uint8_t { Exception, Memory };
    static constexpr Type kType = Type::Failure;
    Kind kind;
    Call call;
};

inline constexpr std::size_t kMaxPacket = sizeof(Header) + sizeof(MakeMove) + kMaxText;

// One packet as sent or received.
struct Packet {
    std::array<char, kMaxPacket> bytes{};
    std::size_t size = 0;
};

template <typename Body>
void Pack(Packet& packet, const Body& body, std::string_view text = {}) {
    static_assert(std::is_trivially_copyable_v<Body>);
    const Header header{kMagic, kVersion, Body::kType};
    text = text.substr(0, kMaxText);
    std::memcpy(packet.bytes.data(), &header, sizeof header);
    std::memcpy(packet.bytes.data() + sizeof header, &body, sizeof body);
    if (!text.empty()) std::memcpy(packet.bytes.data() + sizeof header + sizeof body, text.data(), text.size());
    packet.size = sizeof header + sizeof body + text.size();
}

// The packet's type, or nullopt-like Type{} (0) when its header is not ours.
inline Type TypeOf(const Packet& packet) {
    Header header{};
    if (packet.size < sizeof header) return Type{};
    std::memcpy(&header, packet.bytes.data(), sizeof header);
    return header.magic == kMagic && header.version == kVersion ? header.type : Type{};
}

// Reads a packet of Body's type; false when its type or size does not fit.
// `text` (when given) receives the tail; without it a tail is refused.
template <typename Body>
bool Unpack(const Packet& packet, Body& body, std::string_view* text = nullptr) {
    constexpr std::size_t fixed = sizeof(Header) + sizeof(Body);
    if (TypeOf(packet) != Body::kType || packet.size < fixed) return false;
    if (packet.size - fixed > (text ? kMaxText : 0)) return false;
    std::memcpy(&body, packet.bytes.data() + sizeof(Header), sizeof body);
    if (text) *text = std::string_view(packet.bytes.data() + fixed, packet.size - fixed);
    return true;
}

}  // namespace dolmaro::host_protocol
