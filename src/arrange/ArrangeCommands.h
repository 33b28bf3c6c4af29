#pragma once
// The arrangement's commands in the user-function table: installing their
// actions makes them reachable from every menu, button and FastKey that
// runs their codes through DoUserFunc.
namespace velto {

void InstallArrangeUserFuncActions();

}  // namespace velto
