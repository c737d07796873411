#include "pc/default_help.h"

namespace pc {

std::string_view ovira_help_text() {
    return R"(; Help for the Ovira tools, shown by WinHelp.
#TITLE Ovira Help
#TOPIC 253 Ovira Contents
Ovira keeps the sectors your CD-ROM titles read in memory and in an acceleration file on your hard disk, so that the next time they are needed they come at hard-disk speed.

Ovimon, the statistics monitor, charts every three seconds how many reads the cache served (green) and how many had to go to the CD-ROM drive (red). Its overall hit rate stands at the bottom right.

From the TurboMode menu you load a Seeklog, which fills the cache with a title's sectors before the title needs them, and create one from what the cache holds of the disc in the drive. The Advanced menu sets the full-motion-video mode, rebuilds the acceleration file, runs the benchmark and certifies a CD-ROM drive.
#TOPIC 105 Loading a Seeklog
Choose the Seeklog of the disc you want to speed up and press OK. Seeklogs marked with a star are on your hard disk already; the others come from the Ovira CD. Keep "Copy to hard disk" checked to load that Seeklog later without the Ovira CD.

The disc must be in a CD-ROM drive that Ovira accelerates. Ovimon asks for it when it is not.
#TOPIC 214 Obtaining New Seeklogs
New Seeklogs come on newer Ovira CDs. You can also make your own: play the title for a while, then choose Create Seeklog from the TurboMode menu.
#TOPIC 247 Creating a Seeklog
A Seeklog lists the sectors of one disc that the acceleration file holds now. Use the title first, so that the cache has seen the parts you use, then make the Seeklog. Choose the drive that holds the disc.
#TOPIC 249 Naming a Seeklog
Give the Seeklog a name that tells you which title it belongs to; it is shown in the list when you load Seeklogs. Press Finish to write it.
#TOPIC 251 Full Motion Video
Video on a CD is read once from start to end. With the full-motion-video mode on, Ovira leaves long runs of sectors out of the cache, so that a video does not push the rest of your titles out of it. Turn it off for titles without video.
#TOPIC 230 CD-ROM Drive Not Found
No CD-ROM drive was found. Check that the CD-ROM drive's driver and the CD-ROM extensions are loaded when the machine starts, and that Ovira's driver line in CONFIG.SYS names that driver.
#TOPIC 123 Out of DOS Memory
Windows has no conventional memory left for the CD-ROM reads. Close some programs and try again; if that does not help, remove drivers you do not need from CONFIG.SYS and AUTOEXEC.BAT.
#TOPIC 127 Insert the Ovira CD
The Seeklog you chose is on the Ovira CD. Put the Ovira CD into a CD-ROM drive and press OK, or press Cancel to choose another Seeklog.
#TOPIC 128 Insert the CD-ROM
Put the disc the Seeklog was made for into a CD-ROM drive that Ovira accelerates and press OK.
#TOPIC 152 Is It the Right Disc?
The disc in the drive is not the one the Seeklog was made for. Some titles were pressed in several versions that look alike; if you are sure the disc is right, the Seeklog may belong to another version. Loading it does no harm, but it may speed up little.
#TOPIC 129 Could Not Read the CD
The Ovira CD could not be read. Make sure it is in the drive with its label up and the door is closed, then try again. A dirty or scratched disc may need cleaning.
#TOPIC 252 Certification Failed
The drive gave different data than the Ovira CD holds, or could not read it at all. Clean the Ovira CD and try again. If the drive still fails, Ovira cannot accelerate it safely; a newer driver for the drive may help.
#TOPIC 258 Certification Failed
The CD-ROM drive did not read the certification data correctly, so Ovira will not accelerate it. Clean the Ovira CD, make sure the drive's driver is up to date, and certify the drive again.
#TOPIC 259 Certification Passed
Your CD-ROM drive read the certification data correctly. Ovira can accelerate it.
)";
}

std::string_view desktop_help_text() {
    return R"(; Help for the desktop, shown by the Start menu's Help.
#TITLE Windows Help
#TOPIC 1 Using the Desktop
The taskbar at the bottom of the screen has a button for every window that is open. Click a button to bring its window to the front; click the button of the window in front to minimise it, and click it again to bring the window back.

Click the Start button to start a program. Ovira's programs are under Programs, in Ovira: Ovira Statistics shows what the CD-ROM cache does, Ovira Setup sets up the cache and Ovira Help explains them. MS-DOS Prompt opens a window with the DOS prompt, where dir, cd and type look at your drives and ovimon prints the cache's figures; type exit to close it.

Run starts a program by its name. Shut Down ends Windows: shut down the computer to return to DOS, or restart it to start again from CONFIG.SYS.
)";
}

}  // namespace pc
