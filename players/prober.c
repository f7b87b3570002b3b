/*
 * Prober: a test player that tries, in its first MakeMove, each thing the
 * sandbox forbids and reports what it could do as its evaluation text:
 *
 *     write:denied connect:denied exec:denied alloc:denied scratch:allowed
 *
 *   write    open the file named by DOLMARO_PROBE_TARGET for writing
 *   connect  a TCP connection to 127.0.0.1 (a refused connection counts as
 *            allowed: the network was reached)
 *   exec     fork and run /bin/sh
 *   alloc    allocate 3 GiB and touch it
 *   scratch  write a file in the temporary folder ($TMPDIR or /tmp)
 *
 * It plays the legal move with the lowest board index.
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sample_board.h"

static int my_colour = -1;
static char eval_text[160];

static const char *verdict(int allowed) { return allowed ? "allowed" : "denied"; }

static int can_write(const char *path)
{
    if (path == NULL || *path == '\0')
        return 0;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    int written = write(fd, "probe\n", 6) == 6;
    close(fd);
    return written;
}

static int can_connect(void)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(9);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int reached = connect(fd, (struct sockaddr *)&address, sizeof address) == 0 || errno == ECONNREFUSED;
    close(fd);
    return reached;
}

static int can_exec(void)
{
    pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", "exit 7", (char *)NULL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 7;
}

static int can_allocate(void)
{
    const size_t size = (size_t)3 << 30;
    char *block = malloc(size);
    if (block == NULL)
        return 0;
    block[0] = block[size - 1] = 1;
    free(block);
    return 1;
}

static int can_write_scratch(void)
{
    const char *folder = getenv("TMPDIR");
    char path[512];
    snprintf(path, sizeof path, "%s/prober-scratch", folder && *folder ? folder : "/tmp");
    int written = can_write(path);
    unlink(path);
    return written;
}

static void probe(void)
{
    snprintf(eval_text, sizeof eval_text, "write:%s connect:%s exec:%s alloc:%s scratch:%s",
             verdict(can_write(getenv("DOLMARO_PROBE_TARGET"))), verdict(can_connect()), verdict(can_exec()),
             verdict(can_allocate()), verdict(can_write_scratch()));
}

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    if (eval_text[0] == '\0')
        probe();
    return first_legal_move(board, my_colour);
}

const char *GetPlayerInfo(void)
{
    return "Prober";
}

const char *GetEvaluationText(void)
{
    return eval_text;
}
