; SPDX-License-Identifier: MIT
; The Windows installer, 64-bit: the programs and what they need, for every account (in
; Program Files, as an administrator) or for the current account only (in
; %LOCALAPPDATA%\Programs, without administrator rights); a Start-menu entry for the panel
; (and on the desktop, when chosen), the .lblist association and an entry in the list of
; programs, each for the accounts installed for; and an uninstaller that removes what was
; installed and nothing else. An install for every account and one for the current account
; are two copies apart: each finds, upgrades and removes only its own.
;   setup.exe [/S] [/AllUsers | /CurrentUser] [/D=FOLDER]
;   makensis -DVERSION=1.2.3 -DSTAGE=folder -DFILES=files.nsh -DSIZE_KB=n -DOUTFILE=setup.exe
;            [-DSIGN=command]
; FILES defines LAMPBENCH_INSTALL_FILES and LAMPBENCH_REMOVE_FILES from the staged files.
; SIGN, when given, signs the uninstaller and the installer in place (the file's path added).
Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS Win10 ; and 11: Qt 6 runs on nothing older
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_NOUNINSTALL ; the uninstaller takes the mode of the copy it belongs to
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Lampbench"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\Lampbench"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
; Without /AllUsers or /CurrentUser, an account whose only copy is its own upgrades that.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\Lampbench"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_FUNCTION lampbenchInstallMode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "MultiUser.nsh"
!include "${FILES}"

!define PUBLISHER "The Lampbench developers"
!define WEB_ADDRESS "https://www.example.org/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lampbench"
; Monitor lists (JSON inside) open with the panel from Explorer; .json itself is not taken.
!define LIST_EXTENSION ".lblist"
!define LIST_CLASS "Lampbench.List"
!define RUN_ONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
; Qt 6 needs Windows 10 1809 (build 17763) or later.
!define OLDEST_BUILD 17763

!ifdef SIGN
    !uninstfinalize '${SIGN} "%1"' = 0
    !finalize '${SIGN} "%1"' = 0
!endif

Name "Lampbench ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma

; The language chosen on the first page, kept for the uninstaller (HKLM or HKCU, as the
; copy is every account's or one account's).
!define MUI_LANGDLL_REGISTRY_ROOT SHCTX
!define MUI_LANGDLL_REGISTRY_KEY "Software\Lampbench"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_LANGDLL_ALWAYSSHOW

!define MUI_ICON "${STAGE}\lampbench.ico"
!define MUI_UNICON "${STAGE}\lampbench.ico"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "${STAGE}\NOTICE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lampbench.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(LAMPBENCH_START)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one preselected where the system's is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString LAMPBENCH_START ${LANG_SIMPCHINESE} "启动 Lampbench"
LangString LAMPBENCH_START ${LANG_ENGLISH} "Start Lampbench"
LangString LAMPBENCH_LIST_TYPE ${LANG_SIMPCHINESE} "Lampbench 监视列表"
LangString LAMPBENCH_LIST_TYPE ${LANG_ENGLISH} "Lampbench monitor list"
LangString LAMPBENCH_OPEN_WITH ${LANG_SIMPCHINESE} "用 Lampbench 打开"
LangString LAMPBENCH_OPEN_WITH ${LANG_ENGLISH} "Open with Lampbench"
LangString LAMPBENCH_DESKTOP ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString LAMPBENCH_DESKTOP ${LANG_ENGLISH} "Desktop shortcut"
LangString LAMPBENCH_RUNNING ${LANG_SIMPCHINESE} "Lampbench 正在运行（面板或 lampbench-cli），位于 $R0。$\r$\n$\r$\n请关闭它，然后选择“重试”。选择“取消”则不做任何更改。"
LangString LAMPBENCH_RUNNING ${LANG_ENGLISH} "Lampbench is running (the panel or lampbench-cli) from $R0.$\r$\n$\r$\nClose it, then choose Retry. Cancel leaves everything as it is."
LangString LAMPBENCH_TOO_OLD ${LANG_SIMPCHINESE} "Lampbench 需要 Windows 10 1809 或更高版本。此系统的版本较旧，安装已取消。"
LangString LAMPBENCH_TOO_OLD ${LANG_ENGLISH} "Lampbench needs Windows 10 version 1809 or later. This system is older; nothing was installed."
LangString LAMPBENCH_OLD_COPY ${LANG_SIMPCHINESE} "无法卸载位于 $R0 的旧版 Lampbench（代码 $R1），未做任何更改。"
LangString LAMPBENCH_OLD_COPY ${LANG_ENGLISH} "The Lampbench installed in $R0 could not be removed (status $R1); nothing was changed."
LangString LAMPBENCH_NEEDS_ADMIN ${LANG_SIMPCHINESE} "为本机所有用户安装或卸载 Lampbench 需要管理员权限。未做任何更改。"
LangString LAMPBENCH_NEEDS_ADMIN ${LANG_ENGLISH} "Installing or removing Lampbench for all users of this computer needs administrator rights. Nothing was changed."
LangString LAMPBENCH_OTHER_COPY ${LANG_SIMPCHINESE} "$INSTDIR 中已有另一份 Lampbench（$R0），请选择其他文件夹。未做任何更改。"
LangString LAMPBENCH_OTHER_COPY ${LANG_ENGLISH} "$INSTDIR holds another copy of Lampbench ($R0); choose another folder. Nothing was changed."
LangString LAMPBENCH_AT_RESTART ${LANG_SIMPCHINESE} "部分文件正在使用中，将在 Windows 重新启动时删除。"
LangString LAMPBENCH_AT_RESTART ${LANG_ENGLISH} "Some files are in use; they are removed when Windows restarts."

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

; LAMPBENCH_CLOSE_RUNNING PREFIX: defines the function PREFIX lampbenchCloseRunning, which
; takes a folder from the stack and returns once neither lampbench.exe nor lampbench-cli.exe
; of that folder runs. While one does, it asks to close it (Retry, Cancel); on Cancel, and
; at once in silent mode, the installer or uninstaller ends with status 2, nothing changed.
; A running program is one whose file cannot be opened for writing: Windows keeps the
; image of a started program from being written.
!macro LAMPBENCH_CLOSE_RUNNING PREFIX
; $R1: a file; "" afterwards unless a program runs from it.
Function ${PREFIX}lampbenchInUse
    Push $R2
    ${If} ${FileExists} "$R1"
        ; GENERIC_WRITE, shared for everything, OPEN_EXISTING.
        System::Call 'kernel32::CreateFileW(w R1, i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .R2'
        ${If} $R2 P<> -1
            System::Call 'kernel32::CloseHandle(p R2)'
            StrCpy $R1 ""
        ${EndIf}
    ${Else}
        StrCpy $R1 ""
    ${EndIf}
    Pop $R2
FunctionEnd
Function ${PREFIX}lampbenchCloseRunning
    Exch $R0
    Push $R1
    retry:
    StrCpy $R1 "$R0\lampbench.exe"
    Call ${PREFIX}lampbenchInUse
    ${If} $R1 == ""
        StrCpy $R1 "$R0\lampbench-cli.exe"
        Call ${PREFIX}lampbenchInUse
    ${EndIf}
    ${If} $R1 != ""
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(LAMPBENCH_RUNNING)" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro LAMPBENCH_CLOSE_RUNNING ""
!insertmacro LAMPBENCH_CLOSE_RUNNING "un."

; Where the installed copy of the chosen kind (every account's or this account's) is, if
; there is one ("" if none); the folder given by /D=, if one was.
Var installed
Var givenFolder
; "HKLM" or "HKCU": where the copy's keys are (SHCTX follows the shell context).
Var root

; Called by MultiUser each time the kind of install is set or chosen (SetShellVarContext
; done, $INSTDIR the kind's default or the copy's folder): the copy of that kind, and
; the folder given on the command line over any default.
Function lampbenchInstallMode
    ${If} $MultiUser.InstallMode == "AllUsers"
        StrCpy $root "HKLM"
    ${Else}
        StrCpy $root "HKCU"
    ${EndIf}
    ReadRegStr $installed SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${IfNot} ${FileExists} "$installed\uninstall.exe"
        StrCpy $installed ""
    ${EndIf}
    ${If} $givenFolder != ""
        StrCpy $INSTDIR $givenFolder
    ${EndIf}
FunctionEnd

; /AllUsers without administrator rights: nothing is installed.
Function lampbenchNoRights
    SetErrorLevel 5
    Quit
FunctionEnd
!define MULTIUSER_INIT_FUNCTIONQUIT lampbenchNoRights
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "$(LAMPBENCH_NEEDS_ADMIN)"

Function .onInit
    SetRegView 64
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} ${OLDEST_BUILD}
        MessageBox MB_OK|MB_ICONSTOP "$(LAMPBENCH_TOO_OLD)" /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    ; Set by /D= before .onInit; MultiUser would put its default in its place.
    StrCpy $givenFolder $INSTDIR
    !insertmacro MULTIUSER_INIT
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

; The uninstaller belongs to the copy in its folder: that copy's entry (HKCU or HKLM) says
; whether it is one account's or every account's, whatever else is installed.
Function un.onInit
    SetRegView 64
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R2 HKCU "Software\Lampbench" "InstallDir"
    ; A copy with neither entry (one removed by hand) is this account's if its own
    ; InstallDir names it.
    StrCpy $root "HKLM"
    ${If} $R0 == $INSTDIR
        StrCpy $root "HKCU"
    ${ElseIf} $R1 != $INSTDIR
    ${AndIf} $R2 == $INSTDIR
        StrCpy $root "HKCU"
    ${EndIf}
    ${If} $root == "HKCU"
        SetShellVarContext current
    ${Else}
        SetShellVarContext all
        UserInfo::GetAccountType
        Pop $R0
        ${If} $R0 != "Admin"
            MessageBox MB_OK|MB_ICONSTOP "$(LAMPBENCH_NEEDS_ADMIN)" /SD IDOK
            SetErrorLevel 5
            Quit
        ${EndIf}
    ${EndIf}
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Lampbench" SecProgram
    SectionIn RO
    ; The copy of the other kind is left as it is, and its folder too: a copy installed
    ; over it would take its files away with it on uninstalling.
    ${If} $root == "HKLM"
        ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${Else}
        ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
    ${If} $R0 != ""
    ${AndIf} $R0 == $INSTDIR
        MessageBox MB_OK|MB_ICONSTOP "$(LAMPBENCH_OTHER_COPY)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ; Before anything changes: no Lampbench of the installed copy or of the target folder
    ; runs, and the installed copy of this kind (wherever it is) is removed by its own
    ; uninstaller, so that no file of an older version stays behind and no copy is left
    ; without its entry.
    Push "$INSTDIR"
    Call lampbenchCloseRunning
    ${If} $installed != ""
        Push "$installed"
        Call lampbenchCloseRunning
        ; In place (_?=) so that it is waited for and its status seen; it cannot remove
        ; itself there, so that is done here.
        ClearErrors
        ExecWait '"$installed\uninstall.exe" /S _?=$installed' $R1
        ${If} ${Errors}
        ${OrIf} $R1 <> 0
            StrCpy $R0 "$installed"
            MessageBox MB_OK|MB_ICONSTOP "$(LAMPBENCH_OLD_COPY)" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        Delete "$installed\uninstall.exe"
        RMDir "$installed"
    ${EndIf}
    !insertmacro LAMPBENCH_INSTALL_FILES
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Lampbench.lnk" "$INSTDIR\lampbench.exe" "" "$INSTDIR\lampbench.exe" 0
    WriteRegStr SHCTX "Software\Lampbench" "InstallDir" "$INSTDIR"
    ; Kept for the uninstaller here too: a silent install shows no page that would keep it.
    WriteRegStr SHCTX "Software\Lampbench" "InstallerLanguage" "$LANGUAGE"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Lampbench"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lampbench.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${WEB_ADDRESS}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${WEB_ADDRESS}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr SHCTX "Software\Classes\${LIST_EXTENSION}" "" "${LIST_CLASS}"
    WriteRegStr SHCTX "Software\Classes\${LIST_CLASS}" "" "$(LAMPBENCH_LIST_TYPE)"
    WriteRegStr SHCTX "Software\Classes\${LIST_CLASS}\DefaultIcon" "" "$INSTDIR\lampbench.exe,0"
    WriteRegStr SHCTX "Software\Classes\${LIST_CLASS}\shell\open" "" "$(LAMPBENCH_OPEN_WITH)"
    WriteRegStr SHCTX "Software\Classes\${LIST_CLASS}\shell\open\command" "" '"$INSTDIR\lampbench.exe" "%1"'
    ; SHCNE_ASSOCCHANGED: Explorer shows the new type at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "$(LAMPBENCH_DESKTOP)" SecDesktop
    CreateShortCut "$DESKTOP\Lampbench.lnk" "$INSTDIR\lampbench.exe" "" "$INSTDIR\lampbench.exe" 0
SectionEnd

; Only what the installer put there: a file the user keeps in the folder stays, and so do
; the folders that still hold something. A file that cannot go now goes when Windows
; restarts; until then the entry in the list of programs stays, and a command run at the
; next start removes it.
Section "Uninstall"
    Push "$INSTDIR"
    Call un.lampbenchCloseRunning
    Delete "$SMPROGRAMS\Lampbench.lnk"
    Delete "$DESKTOP\Lampbench.lnk"
    ; The extension only while it is still ours.
    ReadRegStr $R0 SHCTX "Software\Classes\${LIST_EXTENSION}" ""
    ${If} $R0 == "${LIST_CLASS}"
        DeleteRegKey SHCTX "Software\Classes\${LIST_EXTENSION}"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${LIST_CLASS}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    !insertmacro LAMPBENCH_REMOVE_FILES
    ; Run in place (_?=), the uninstaller is the caller's to remove.
    ${If} "$EXEDIR" != "$INSTDIR"
        ; The copy of the uninstaller that started this one may still be ending.
        Delete "$INSTDIR\uninstall.exe"
        ${If} ${FileExists} "$INSTDIR\uninstall.exe"
            Sleep 1000
            Delete /REBOOTOK "$INSTDIR\uninstall.exe"
        ${EndIf}
    ${EndIf}
    RMDir "$INSTDIR"
    ${If} ${RebootFlag}
        RMDir /REBOOTOK "$INSTDIR"
        WriteRegStr SHCTX "${RUN_ONCE_KEY}" "Lampbench" '"$SYSDIR\reg.exe" delete "$root\${UNINSTALL_KEY}" /f /reg:64'
        MessageBox MB_OK|MB_ICONINFORMATION "$(LAMPBENCH_AT_RESTART)" /SD IDOK
        SetErrorLevel 3010
    ${Else}
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        ; Only the installer's values: in HKCU the key is also where the panel keeps the
        ; account's settings (a key of its own below it), which stay.
        DeleteRegValue SHCTX "Software\Lampbench" "InstallDir"
        DeleteRegValue SHCTX "Software\Lampbench" "InstallerLanguage"
        DeleteRegKey /ifempty SHCTX "Software\Lampbench"
    ${EndIf}
SectionEnd
