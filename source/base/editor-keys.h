/* editor-keys: virtual-key codes of the accelerator table, with the values Windows gives
 * them, so that the portable command table and the resource script share one spelling. */
#ifndef NORVEL_EDITOR_KEYS_H
#define NORVEL_EDITOR_KEYS_H
/* Letter keys: their upper-case character codes. */
#define NVK_A 0x41
#define NVK_B 0x42
#define NVK_C 0x43
#define NVK_D 0x44
#define NVK_F 0x46
#define NVK_G 0x47
#define NVK_H 0x48
#define NVK_I 0x49
#define NVK_L 0x4C
#define NVK_N 0x4E
#define NVK_O 0x4F
#define NVK_P 0x50
#define NVK_R 0x52
#define NVK_S 0x53
#define NVK_T 0x54
#define NVK_U 0x55
#define NVK_V 0x56
#define NVK_W 0x57
#define NVK_X 0x58
#define NVK_Z 0x5A
#define NVK_PRIOR 0x21
#define NVK_NEXT 0x22
#define NVK_END 0x23
#define NVK_HOME 0x24
#define NVK_LEFT 0x25
#define NVK_UP 0x26
#define NVK_RIGHT 0x27
#define NVK_DOWN 0x28
#define NVK_DELETE 0x2E
#define NVK_ADD 0x6B
#define NVK_SUBTRACT 0x6D
#define NVK_F4 0x73
#define NVK_F5 0x74
#define NVK_F7 0x76
#define NVK_F8 0x77
#define NVK_OEM_PLUS 0xBB
#define NVK_OEM_MINUS 0xBD
#define NVK_OEM_2 0xBF
#endif
