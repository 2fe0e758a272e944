// JACK's client library makes a metadata database for the user in /dev/shm/jack_db-<uid> the first
// time a program asks for a JACK server (PortAudio's probe of its host APIs does, at the layer's first
// use of a real device), whether a server runs or not, and leaves it behind. A test that opens the real
// device path takes it away again when it was the one that made it: the folder was not there when the
// guard was made. Only the files JACK puts there go, and the folder only once it is empty; a folder
// that was there already belongs to someone else and stays.
#pragma once

#include <string>

namespace e2e {

class JackMetadataTidy {
public:
    JackMetadataTidy();
    ~JackMetadataTidy();
    JackMetadataTidy(const JackMetadataTidy &) = delete;
    JackMetadataTidy &operator=(const JackMetadataTidy &) = delete;

    // Where JACK keeps it for this user (its place is built into the library).
    static std::string folder();

private:
    bool existed_;
};

} // namespace e2e
