#pragma once
// The protocol between the module's connection and zvexlora-server.
//
// Transport
//   A byte stream: TCP ("HOST:PORT", loopback by default) or a Unix socket ("unix:PATH").
//   Every message is one frame: a u32 little-endian body length, then the body. The body is
//   one byte of MessageType followed by that message's fields. A frame of length 0, a
//   request frame longer than kMaxRequestSize or an answer frame longer than kMaxFrameSize
//   is malformed. Both ends read frames incrementally and never reserve a claimed length
//   before the bytes have arrived.
//
// Streams
//   A message with rows (an answer's data packet, a request's delta) travels as one frame or
//   several: the first frame holds the message's own fields, then a piece; every later frame
//   (of the message's part type) holds one piece. piece = u32 n, n x item, u8 more. more is 1
//   when another frame of the same message follows, 0 in the last one. The limits hold per
//   frame, never for the whole message: a sender cuts before a frame outgrows its limit
//   (kDefaultFrameSize unless told otherwise) and an item that fits no frame is refused. The
//   receiver decodes each piece as it arrives.
//
// Scalars (little-endian)
//   u8, u16, u32, i16, i32, f64 (IEEE 754 double); text = u32 byte count + UTF-8 bytes;
//   varint = unsigned LEB128 (used only inside data-packet rows).
//
// Values (wire::Value): one tag byte (ValueType), then
//   Empty, Null          nothing
//   Bool                 u8 (0 or 1)
//   Int16 / Int32        i16 / i32
//   Double               f64
//   Date                 f64: days since 1899-12-30 00:00; the fraction is the time of day
//   Text                 text (UTF-8)
//   Blob                 u32 byte count + bytes
//   Array                i32 low bound, u32 element count, then that many values
//   Arrays nest at most kMaxNesting deep and hold at most kMaxArrayItems elements.
//
// Conversation
//   The client sends one request and waits for its answer; requests never overlap.
//   1. Hello (u32 protocol version, text class GUID, text program id) -> HelloOk
//      (u32 version, text program id). The server serves one class: kServerGuid /
//      kProgramId; any other is refused.
//   2. SignIn (text user, text password) -> SignInOk (text user code, text user type,
//      text session token). The token stands in for the password from then on: it is the
//      second word of the sign-in text that automation methods check, and it is accepted
//      as the password of a later SignIn of the same user (for 24 hours).
//      Until a SignIn succeeds, every other request is refused.
//   3. Open (text provider, text command text, u32 n, n x param) -> Packet stream.
//      param = text name (empty: bound by position), u8 FieldType (Unknown: the value's own
//      type), value. Names match the command's ":name" placeholders, letter case ignored.
//      The command text runs only when it is one read-only statement.
//   4. Apply (text provider, i32 max errors, piece of delta rows), then ApplyPart (piece of
//      delta rows) frames while more is 1 -> ApplyResult, once, after the last frame. All the
//      frames are applied in one transaction; between them the connection takes no other
//      request. Row indexes count over the whole stream. delta row = u8 ChangeKind, u32 m, m x (text field, u8 ProviderFlags, value old,
//      value new). An Empty new value means "unchanged". Rows are found by their Key
//      fields and the old values of their Where fields. max errors: 0 all or nothing,
//      -1 no limit, n: rolled back when more than n rows fail.
//      ApplyResult = u8 committed, u32 applied rows, u32 k, k x (u32 row index,
//      u8 ReconcileKind, text message).
//   5. Invoke (text method, u32 n, n x (u8 by-reference, value)) -> InvokeResult
//      (value result, u32 n, n x value: every argument as the call left it; the client
//      writes back those passed by reference).
//   6. SignOut (nothing) -> SignedOut (nothing). The session ends: its token is no longer
//      accepted, and the connection needs a new SignIn. Every request after SignIn is
//      refused, and the connection closed, once its session is gone (signed out, revoked,
//      its user removed); a SignIn with the token answers a new token and ends the old one.
//   Any request may instead be answered by Error (text message). A malformed frame gets an
//   Error and the server closes that connection.
//
// Data packet (a stream: Packet, then PacketPart frames)
//   Packet: u32 column count; per column: text name, u8 FieldType, u32 size, u8
//   ProviderFlags; then a piece of rows. PacketPart: a piece of rows. The last frame ends,
//   after its more byte, with u32 size per column: the final sizes (a Text column announced
//   with size 0 gets the length of its longest text there).
//   row = a null bitmap of ceil(columns / 8) bytes (bit c of byte c / 8 set: column c is
//   null), then each non-null cell by its column's type, untagged: Int16 i16, Int32 i32,
//   Float f64, DateTime f64 (days, as Date), Bool u8, Char / Text / Blob varint byte count
//   + bytes. An Error frame in place of a PacketPart ends the answer: its rows are void.
//
// Dates and texts
//   The server stores datetimes as text 'YYYY-MM-DD HH:MM:SS' and sends them as the double
//   date above; dates that arrive in values or parameters are stored and compared in that
//   text form. Texts travel as UTF-8 in both directions; conversion to the suite's 8-bit
//   code page, and cutting to a field's size, is the client's affair.

#include <cstdint>
#include <string_view>

namespace wire {

inline constexpr std::uint32_t kProtocolVersion = 1;
inline constexpr std::string_view kServerGuid = "{6B1E2F3A-4C5D-4E6F-8A9B-0C1D2E3F4A5B}";
inline constexpr std::string_view kProgramId = "ZVexlora.ZVexloraDmr";
// Limits per frame. Request frames are held to a smaller limit because the server decodes
// them for any peer that connects.
inline constexpr std::uint32_t kMaxFrameSize = 64u * 1024u * 1024u;
inline constexpr std::uint32_t kMaxRequestSize = 16u * 1024u * 1024u;
// Where senders cut a stream unless told otherwise: big enough that a frame costs little
// per row, small enough that neither end holds much more than the rows themselves.
inline constexpr std::uint32_t kDefaultFrameSize = 1024u * 1024u;
inline constexpr int kMaxNesting = 8;
inline constexpr std::uint32_t kMaxArrayItems = 1u << 20;

enum class MessageType : std::uint8_t {
    Hello = 0x01,
    SignIn = 0x02,
    Open = 0x03,
    Apply = 0x04,
    Invoke = 0x05,
    ApplyPart = 0x06,
    SignOut = 0x07,
    HelloOk = 0x81,
    SignInOk = 0x82,
    Packet = 0x83,
    ApplyResult = 0x84,
    InvokeResult = 0x85,
    PacketPart = 0x86,
    SignedOut = 0x87,
    Error = 0xFF,
};

// Field types of data-packet columns and of parameters.
enum class FieldType : std::uint8_t {
    Unknown = 0,  // parameters only: bind the value as it is
    Int16 = 1,
    Int32 = 2,
    Float = 3,
    DateTime = 4,
    Char = 5,  // fixed width, size characters
    Text = 6,  // variable width, at most size characters
    Blob = 7,
    Bool = 8,
};

// Provider flags of a column or of a delta field; a bit set.
namespace ProviderFlags {
inline constexpr std::uint8_t Update = 0x01;  // written on insert and update
inline constexpr std::uint8_t Where = 0x02;   // old value identifies the stored row
inline constexpr std::uint8_t Key = 0x04;     // part of the row's key
}  // namespace ProviderFlags

enum class ChangeKind : std::uint8_t { Insert = 1, Modify = 2, Delete = 3 };

enum class ReconcileKind : std::uint8_t {
    RowChanged = 1,    // another user changed or deleted the row meanwhile
    DuplicateKey = 2,  // the row's key exists already
    Refused = 3,       // any other failure of the row (unknown field, required value, ...)
};

}  // namespace wire
