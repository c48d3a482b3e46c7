#pragma once
// A resolution's lookups through directories held by the safe walk: each
// directory on the way is held once (host::Host::HoldDirectory, a link on
// the way followed only where it is trusted) and listed and looked into
// through that handle, so that the name a resolution finds is the one the
// call after it reaches, with no lookup by path between. The current
// directory, which the file services keep held, serves as it is.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/held_directory.h"
#include "platform/host/host.h"

namespace platform {

class HeldLookups : public PathLookups {
 public:
  // `hold` holds a directory by the safe walk: an invalid handle where it is
  // missing or no directory, and for every other failure (a link on the way
  // that is not to be followed among them) it throws. `current` is the file
  // services' handle of the current directory, held here where it is not yet.
  HeldLookups(host::Host& host, std::string current_directory, host::Handle& current,
              std::function<host::Handle(const std::string&)> hold);
  ~HeldLookups() override;
  HeldLookups(const HeldLookups&) = delete;
  HeldLookups& operator=(const HeldLookups&) = delete;

  bool ListNames(const std::string& directory, std::vector<std::string>& names) override;
  bool Exists(const std::string& directory, const std::string& name) override;
  bool IsDirectory(const std::string& directory) override;

  // `directory` as these lookups hold it, for the call that follows the
  // resolution (the current directory borrowed); nothing where it is missing
  // or none, the call's own hold then telling so.
  std::optional<HeldDirectory> Take(const std::string& directory);

  // Whether a listing or a look into a held directory found it stale (the
  // directory replaced on the file server since it was held).
  bool SawStale() const { return saw_stale_; }

 private:
  // Invalid where the directory is missing or none.
  host::Handle Held(const std::string& directory);

  host::Host& host_;
  std::string current_directory_;
  host::Handle& current_;
  std::function<host::Handle(const std::string&)> hold_;
  std::map<std::string, host::Handle> held_;  // owned, the current directory's aside
  bool saw_stale_ = false;
};

}  // namespace platform
