#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// The list buttons: each fills List1 with the store files of one kind.
void Command1_Click(Controls& ui, Platform& platform);  // WIN.INI backups
void Command2_Click(Controls& ui, Platform& platform);  // SYSTEM.INI backups
void Command3_Click(Controls& ui, Platform& platform);  // directory file lists
void Command4_Click(Controls& ui, Platform& platform);  // WIN.INI check files
void Command5_Click(Controls& ui, Platform& platform);  // SYSTEM.INI check files
void Command6_Click(Controls& ui, Platform& platform);  // directory check files
void Command8_Click(Controls& ui, Platform& platform);  // AUTOEXEC.BAT and its dated copies
void Command9_Click(Controls& ui, Platform& platform);  // CONFIG.SYS and its dated copies
void CREGCHK_Click(Controls& ui, Platform& platform);   // registry check files of a Wine prefix

// The date-file entry: DATE.DAT alone in List1, whether or not it exists.
void Datefile_Click(Controls& ui, Platform& platform);

}  // namespace torumek
