#pragma once
#include <stdexcept>
#include <string>

namespace wire {

// Base of every error this library raises.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection could not be made, was lost, or the peer sent something unreadable.
// The client is closed afterwards; connect() again to go on.
class ConnectionError : public Error {
public:
    using Error::Error;
};

// The server refused a request; what() is the server's own message. The connection stays
// usable.
class ServerError : public Error {
public:
    using Error::Error;
};

// Bytes that do not decode: a bad tag, a length beyond the data or the limits.
class ProtocolError : public Error {
public:
    using Error::Error;
};

// A value that does not convert to the type asked for.
class ConversionError : public Error {
public:
    using Error::Error;
};

}  // namespace wire
