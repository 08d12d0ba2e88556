#pragma once

#include <QString>
#include <QVariant>
#include <type_traits>

#include "local/box.h"

// One key of the store with the type its readers expect and the value they take while it is absent.
// The keys, their types and their defaults live here alone; the rest of the application reads and
// writes through these instead of repeating the key's text.
//
// `get()` answers the stored value converted to T, or the default when the key is absent. A few
// keys have been written with more than one type over time (a text "0" or a boolean, a number or
// its text); those are declared with QVariant and each reader keeps converting `raw()` as it
// always did, since the stored files carry every form.
template <typename T>
class SettingValue {
 public:
  constexpr SettingValue(const char* key, T fallback = T{}) : key_(key), fallback_(fallback) {}

  QString key() const { return QString::fromLatin1(key_); }
  T fallback() const { return fallback_; }

  // Whether the store holds the key at all (a stored empty text counts).
  bool isSet() const { return BOX.contains(key()); }
  // The stored value as it is, invalid when absent.
  QVariant raw() const { return BOX.read(key()); }

  T get() const {
    const QVariant v = raw();
    if (!v.isValid()) return fallback_;
    if constexpr (std::is_same_v<T, QVariant>) {
      return v;
    } else if constexpr (std::is_same_v<T, bool>) {
      return v.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
      return v.toString();
    } else {
      return v.value<T>();
    }
  }

  void set(const T& value) const { BOX.write(key(), QVariant::fromValue(value)); }
  // Writes the default unless the key already holds a value.
  void setDefault() const { BOX.writeIfNull(key(), QVariant::fromValue(fallback_)); }
  void remove() const { BOX.write(key(), QVariant()); }

 private:
  const char* key_;
  T fallback_;
};

// QVariant::fromValue(QVariant) would nest the variant: a mixed key stores what it is given.
template <>
inline void SettingValue<QVariant>::set(const QVariant& value) const {
  BOX.write(key(), value);
}
template <>
inline void SettingValue<QVariant>::setDefault() const {
  BOX.writeIfNull(key(), fallback_);
}

namespace Settings {

// The session record as JSON text (passwords left out); absent after logging out.
inline const SettingValue<QString> auth{"auth"};
// The day and user of the last data import ("" asks for a new one).
inline const SettingValue<QString> sync{"sync"};
// The database files this program opened on this machine and whose they are, as JSON
// (local/bancos_locais.h).
inline const SettingValue<QString> bancosLocais{"bancoslocais"};

// Remembered login.
inline const SettingValue<bool> lembrar{"lembrar", false};
inline const SettingValue<QString> usuario{"usuario"};
// Kept sealed (SecretStore), never in the clear.
inline const SettingValue<QString> senha{"senha"};

// Options of the settings screen and the product screens.
inline const SettingValue<bool> negociacao{"negociacao", true};
inline const SettingValue<bool> produtoTabela{"produtoTabela", true};
inline const SettingValue<bool> adddireto{"adddireto", true};
inline const SettingValue<bool> novopedido{"novopedido", false};
inline const SettingValue<bool> tipoteclado{"tipoteclado", false};
// Mixed: true (first start), or the texts "1" / "0" written by the settings screen.
inline const SettingValue<QVariant> mostrardestaque{"mostrardestaque", QVariant(true)};
// Mixed: the text "0" (first start) or a boolean written by the settings screen.
inline const SettingValue<QVariant> faixaonline{"faixaonline", QVariant(QStringLiteral("0"))};

// Order numbering.
// Mixed: the integer 0 (first start, after an import) or the last number given, as text.
inline const SettingValue<QVariant> ultimopedido{"ultimopedido", QVariant(0)};
inline const SettingValue<QString> mudarfaixa{"mudarfaixa"};
inline const SettingValue<QString> faixa{"faixa"};
inline const SettingValue<QString> ultimafaixa{"ultimafaixa"};

}  // namespace Settings
