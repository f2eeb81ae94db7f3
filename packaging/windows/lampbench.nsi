; SPDX-License-Identifier: MIT
; The Windows installer, 64-bit: the programs and what they need in Program Files for every
; account, a Start-menu entry for the panel for every account, an entry in the system's list
; of programs, and an uninstaller that removes what was installed and nothing else.
;   makensis -DVERSION=1.2.3 -DSTAGE=folder -DFILES=files.nsh -DSIZE_KB=n -DOUTFILE=setup.exe
; FILES defines LAMPBENCH_INSTALL_FILES and LAMPBENCH_REMOVE_FILES from the staged files.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "${FILES}"

!define PUBLISHER "The Lampbench developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lampbench"

Name "Lampbench ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lampbench"
InstallDirRegKey HKLM "Software\Lampbench" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define MUI_ICON "${STAGE}\lampbench.ico"
!define MUI_UNICON "${STAGE}\lampbench.ico"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\NOTICE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one shown where the system's is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
!macro LAMPBENCH_VERSION_KEYS LANG DESCRIPTION
    VIAddVersionKey /LANG=${LANG} "ProductName" "Lampbench"
    VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION}"
    VIAddVersionKey /LANG=${LANG} "CompanyName" "${PUBLISHER}"
    VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
    VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION}"
    VIAddVersionKey /LANG=${LANG} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
!macroend
!insertmacro LAMPBENCH_VERSION_KEYS ${LANG_SIMPCHINESE} "Lampbench 安装程序"
!insertmacro LAMPBENCH_VERSION_KEYS ${LANG_ENGLISH} "Lampbench Setup"

; For the machine: the Start menu of all accounts, and the 64-bit view of the registry.
!macro LAMPBENCH_FOR_THE_MACHINE
    SetShellVarContext all
    SetRegView 64
!macroend
Function .onInit
    !insertmacro LAMPBENCH_FOR_THE_MACHINE
FunctionEnd
Function un.onInit
    !insertmacro LAMPBENCH_FOR_THE_MACHINE
FunctionEnd

Section "Lampbench"
    !insertmacro LAMPBENCH_INSTALL_FILES
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Lampbench.lnk" "$INSTDIR\lampbench.exe" "" "$INSTDIR\lampbench.exe" 0
    WriteRegStr HKLM "Software\Lampbench" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lampbench"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lampbench.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a file the user keeps in the folder stays, and so do
; the folders that still hold something.
Section "Uninstall"
    Delete "$SMPROGRAMS\Lampbench.lnk"
    !insertmacro LAMPBENCH_REMOVE_FILES
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Lampbench"
SectionEnd
