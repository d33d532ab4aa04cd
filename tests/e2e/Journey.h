#pragma once
// A technician's whole job through the real program, offscreen: the main window, its command
// tree, the table windows and the transfer window, with the dialogs scripted. Each table
// window of the job has a pair of steps: `enterX` opens the window through its command-tree
// node, types the job's values in as a user would (keys, clicks, list choices), saves and
// closes it; `checkX` opens it again (on the same file or on the file a Load brought back) and
// expects it to show those values, then closes it without changing anything.
//
// The steps refer to what earlier steps made through `Job` (numbers by their digits, ports by
// their keys), never by a row key of their own guessing: after a round trip through the
// exchange the rows may come back in another order, so a check looks a value up by what the
// window shows.

#include "WindowFixture.h"

#include <QString>
#include <QStringList>

namespace journey {

// What the port and number steps made, for the later steps to refer to.
struct Job {
  QStringList extensionPorts;    // port keys ("001") of extension ports that carry a number
  QStringList trunkPorts;        // port keys of trunk-side ports (outgoing group members)
  QStringList extensionNumbers;  // the digits of the numbers on extensionPorts, same order
  QStringList names;             // the name of each of those numbers, same order
};

class Journey : public WindowTest {
 protected:
  void SetUp() override;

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
};

}  // namespace journey
