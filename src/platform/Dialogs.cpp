/*
 * Shows the program's message boxes, file and folder dialogs and modal windows through Qt, behind
 * the Dialogs service. Dialogs::get() hands out the service installed with set(), or this Qt one
 * when none is installed. qtFilter turns the program's "|"-separated filters into Qt's form.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace platform {
namespace {

class QtDialogs final : public Dialogs {
 public:
  int MsgBox(const QString& text, int style, const QString& title) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
    box.setText(text);
    // Bits 0x70 pick the icon and bits 0x7 pick the buttons: style 36 (vbYesNo + vbQuestion) gives
    // 36 & 0x70 = 32, a question icon, and 36 & 0x7 = 4, Yes and No.
    switch (style & 0x70) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (style & 0x7) {
      case vbYesNo: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any answer other than Yes, including closing the box, counts as vbNo.
        return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
      }
      case vbOKCancel: {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? vbOK : vbCancel;
      }
      // Any other button bits show OK alone.
      default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return vbOK;
    }
  }

  QString openFileName(QWidget* parent, const QString& title, const QString& startPath,
                       const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, title, startPath, qtFilter(filter));
  }

  QString saveFileName(QWidget* parent, const QString& title, const QString& startPath,
                       const QString& filter) override {
    // The program asks its own "replace?" question, and adds no extension.
    return QFileDialog::getSaveFileName(parent, title, startPath, qtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  }

  QString browseFolder(QWidget* parent, const QString& startFolder, const QString& title) override {
    return QFileDialog::getExistingDirectory(parent, title, startFolder,
                                             QFileDialog::ShowDirsOnly);
  }

  int exec(QDialog& dialog) override { return dialog.exec(); }
};

// Not owned; nullptr means the Qt dialogs below are used.
Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& Dialogs::get() {
  static QtDialogs qt;
  return g_installed ? *g_installed : qt;
}

void Dialogs::set(Dialogs* dialogs) { g_installed = dialogs; }

QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Keeps only the description of each description/pattern pair: "A (*.a)|*.a|B (*.b)|*.b" gives
  // "A (*.a);;B (*.b)". A filter without "|" keeps nothing and is returned as it stands.
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  if (out.isEmpty()) return filter;
  return out.join(QStringLiteral(";;"));
}

}  // namespace platform
