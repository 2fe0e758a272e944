// Taking away the JACK metadata folder a test made; see JackMetadataTidy.h.
#include "JackMetadataTidy.h"

#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

std::string JackMetadataTidy::folder() { return "/dev/shm/jack_db-" + std::to_string(::getuid()); }

JackMetadataTidy::JackMetadataTidy()
{
    struct stat seen {};
    existed_ = ::lstat(folder().c_str(), &seen) == 0;
}

JackMetadataTidy::~JackMetadataTidy()
{
    if (existed_)
        return;
    // The database and its environment's region files, as libjack (JACK 2) names them.
    for (const char *name : {"metadata.db", "__db.001", "__db.002", "__db.003"})
        ::unlink((folder() + "/" + name).c_str());
    ::rmdir(folder().c_str());
}

} // namespace e2e
