#pragma once
// A technician's whole job through the real program, offscreen: the main window, its command
// tree, the table windows and the transfer window, with the dialogs scripted. Each table
// window of the job has a pair of steps: `enterX` opens the window through its command-tree
// node, types the job's values in as a user would (keys, clicks, list choices), saves and
// closes it; `checkX` opens it again (on the same file or on the file a Load brought back) and
// expects it to show those values, then closes it without changing anything.
//
// The steps refer to what earlier steps made through `Job` (numbers by their digits, ports by
// what the windows show of them, card/channel), never by a row key of their own guessing: after
// a round trip through the exchange the rows may come back in another order, so a check looks a
// value up by what the window shows.
//
// The exchange is the simulator, in this process, reached by the connection type the test
// chooses with useConnection (LAN to Serial through a real ser2net); when TRELLIUM_PEER_TYPE
// names that type and TRELLIUM_PEER_TCP (or TRELLIUM_PEER_SERIAL) a peer, the job runs against
// that peer instead (TRELLIUM_PEER_PASSWORD is its login) and checks only what the program
// shows.

#include "WindowFixture.h"

#include "ModemDial.h"
#include "Ser2net.h"
#include "Simulator.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class frmConnect;
class QPushButton;

namespace journey {

// One card of Port Define as the job inserted it.
struct Card {
  QString card;      // card number as typed ("1")
  QString cardType;  // the type chosen in "Auto Insert Port :" ("SLIC 08")
  QString portType;  // the type each of its ports shows ("SLIC 08")
  int ports = 0;
};

// What the port and number steps made, for the later steps to refer to.
struct Job {
  QList<Card> cards;
  QStringList extensionPorts;    // port keys ("001") of extension ports that carry a number
  QStringList extensionLabels;   // the same ports as the windows show them: card/channel ("1/1")
  QStringList trunkPorts;        // port keys of trunk-side ports (outgoing group members)
  QStringList trunkLabels;       // the same ports as card/channel
  QStringList extensionNumbers;  // the digits of the numbers on extensionPorts, same order
  QStringList names;             // the name of each of those numbers, same order
  QString huntNumber;            // the pilot number of hunt group 1 (type "Hunt Circular")
  QString huntName;
  QStringList huntMembers;       // digits of the members of hunt group 1
};

class Journey : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The exchange on connection type `type` (pbxlink::Serial ... Server): the simulator
  // listening on it, or the peer the environment names for it. The settings dialog is set to
  // it at each transfer.
  void useConnection(int type);

  // ---- the file ----
  // File/New (closing the open file first): the scripted save dialog names `name` in the test
  // folder; the new file is made from the program folder's system file and opened.
  QString newFile(const QString& name);
  // File/Open of `path` (closing the open file first).
  void openFile(const QString& path);

  // ---- the transfer window "31 - Transfer Config" ----
  // Opens the window through its command-tree node and runs `body` on it while it is shown;
  // closes it with its Close button afterwards.
  void inTransferWindow(const std::function<void(frmConnect&)>& body);
  // The Setting button: the settings dialog set to the connection type and the exchange's
  // port, number or address, as typed.
  void setConnection(frmConnect& win);
  // Clicks a command button, answers the confirmation (its "Compare Byte" box as `compare`
  // says) and the login, and waits until the transfer has ended.
  void runTransfer(frmConnect& win, QPushButton* button, bool compare);
  // Write (send-all; the verified send when `compare`) and Load into the open file; each
  // expects its finishing box and returns the window's log. Write sets the connection up in
  // the settings dialog first unless `setUp` is false (the open file already names the
  // exchange, as a file fetched from it does).
  QString writeToExchange(bool compare, bool setUp = true);
  QString loadFromExchange();

  // The table windows leave their pictures once, from the job over LAN (the job runs once for
  // every connection type, at the same time).
  bool takesPictures() const { return type == 4; }

  // True when the job runs against the simulator (not an external peer).
  bool simulated() const { return !external; }

  // A peer's configuration version, from TRELLIUM_PEER_VERSION or else from what the transfer
  // window showed in `log`.
  void learnVersion(const QString& log);
  // True when the open file holds what the job entered for tables a Load brings back from
  // `fromVersion` on: a file the windows saved, or one fetched from an exchange at that version
  // or later. Otherwise says that the check of `what` is left out.
  bool carries(int fromVersion, const char* what) const;

  // ---- Port Define's own card move ----
  // Retypes the card number of every port of card `from` as `to` in Port Define, saves, and
  // updates `job` (labels and keys) to where the ports now are.
  void moveCard(Job& job, const QString& from, const QString& to);
  // The key of the port a card/channel label names in the open file's Port_Def; "" if none.
  QString portKeyOf(const QString& label) const;

  // Port Define (three card types), Setup Number (numbers and names), a hunt group, an
  // outgoing group, a route map and a route list. enterPorts and enterNumbers fill `job`.
  void enterPorts(Job& job);
  void checkPorts(const Job& job);
  void enterNumbers(Job& job);
  void checkNumbers(const Job& job);
  void enterHuntGroup(const Job& job);
  void checkHuntGroup(const Job& job);
  void enterOutgoingGroup(const Job& job);
  void checkOutgoingGroup(const Job& job);
  void enterRouteMap(const Job& job);
  void checkRouteMap(const Job& job);
  void enterRouteList(const Job& job);
  void checkRouteList(const Job& job);

  // An incoming list, a DID row, a boss pair, an account and the tenant matrix.
  void enterIncomingList(const Job& job);
  void checkIncomingList(const Job& job);
  void enterDid(const Job& job);
  void checkDid(const Job& job);
  void enterBoss(const Job& job);
  void checkBoss(const Job& job);
  void enterAccount(const Job& job);
  void checkAccount(const Job& job);
  void enterTenant(const Job& job);
  void checkTenant(const Job& job);

  // The system configuration, the billing mode percentages (in the numeric edit control the
  // window creates by its identifier), mini-bar items and a key programme.
  void enterSystemConfig(const Job& job);
  void checkSystemConfig(const Job& job);
  void enterBillingMode(const Job& job);
  void checkBillingMode(const Job& job);
  void enterMiniBar(const Job& job);
  void checkMiniBar(const Job& job);
  void enterKeyProgramme(const Job& job);
  void checkKeyProgramme(const Job& job);

  // Saves the open grid or list window through its Cancel button's question (Yes).
  void saveThroughCancel();
  // Closes the open window through its Cancel button; a check changed nothing, so no question
  // may come.
  void closeUnchanged();

  pbxsim::Simulator sim;
  std::optional<DialAtOwnSpeed> dial;  // the simulator's modem's commands before a dial
  std::unique_ptr<Ser2net> ser2net;  // in front of the simulator for LAN to Serial
  int type = 4;                      // the connection type (pbxlink::Lan)
  bool external = false;
  QString host = QStringLiteral("127.0.0.1");
  QString port;
  QString password = QStringLiteral("123456");
  int version = 110;  // the exchange's configuration version (the simulator's)
  int fetchedAt = 0;  // the version the open file was fetched at; 0: saved by the windows
};

}  // namespace journey
