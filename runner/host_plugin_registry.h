#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/engine_project.h"
#include "opener.h"

namespace vendrix::host {

// The five native plug-ins, registered in a fixed order and reached by channel name. Every
// plug-in that opens something goes through the one injected opener.
class HostPluginRegistry : public engine::PluginRegistry {
 public:
  explicit HostPluginRegistry(Opener opener);
  ~HostPluginRegistry() override;

  engine::Plugin* plugin(const QString& name) const override;
  QStringList names() const override;

 private:
  void add(const char* name, std::unique_ptr<engine::Plugin> plugin);

  std::vector<std::pair<QString, std::unique_ptr<engine::Plugin>>> plugins_;
};

}  // namespace vendrix::host
