#pragma once

#include <QFrame>
#include <QVariantMap>

class FitLabel;

// The customer's card on the detail screen: code, document, name, address, phone, credit limit,
// available balance and situation, one line each, each line shrinking its font to fit. Light
// green when the pre-order check found no reasons, light red otherwise (also before the check).
class ClienteCard : public QFrame {
  Q_OBJECT
 public:
  explicit ClienteCard(const QVariantMap& cliente, QWidget* parent = nullptr);

  void setOk(bool ok);
  bool ok() const { return ok_; }
  QString linha(const QString& nome) const;

  static const QColor& verde();
  static const QColor& vermelho();

 private:
  FitLabel* addLinha(const QString& nome, const QString& texto);

  bool ok_ = false;
};
