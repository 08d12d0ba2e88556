#pragma once

#include <QWidget>
#include <memory>

#include "application_binding.h"
#include "engine/engine_project.h"

class Navigator;

// The application object: route table, theme, locale, and the navigator that fills the window.
class Vendrix : public QWidget {
  Q_OBJECT
 public:
  // Builds the application inside the host's window. Answers 0 on success.
  static int start(vendrix::engine::Project* project);
  // Process-wide preparation: locale and translations, fonts, theme, installation settings.
  // Idempotent. The store is opened by start().
  static bool prepare(const QString& assetsPath, const QStringList& arguments);

  explicit Vendrix(QWidget* parent = nullptr);
  ~Vendrix() override;

  Navigator* navigator() const { return navigator_; }
  ApplicationBinding& binding() { return binding_; }
  static Vendrix* instance();

 private:
  ApplicationBinding binding_;
  Navigator* navigator_;
};
